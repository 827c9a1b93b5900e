/*
 * Looks each text up in the installed translators at every call, so calling again after a language
 * change gives the new wording. Without a translation the Chinese source text itself is returned.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// The leaderboard window's texts, in the language shown.
namespace pondwise::leaderboard_texts {

inline QString Caption() {
    return QCoreApplication::translate("LeaderboardWindow", "排行榜");
}
inline QString Congratulation() {
    return QCoreApplication::translate("LeaderboardWindow", "恭喜恭喜!您上榜了。您的大名:");
}
// Has the same context and source text as Caption, so both share one translation.
inline QString ListOnly() {
    return QCoreApplication::translate("LeaderboardWindow", "排行榜");
}
inline QString Confirm() {
    return QCoreApplication::translate("LeaderboardWindow", "确认");
}
inline QString CannotSave() {
    return QCoreApplication::translate("LeaderboardWindow", "无法保存排行榜");
}

} // namespace pondwise::leaderboard_texts
