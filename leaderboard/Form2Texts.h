/*
 * Supplies the leaderboard wording as fixed literals that no installed translator changes, unlike
 * the functions of the same names in leaderboard_texts.
 */
#pragma once

#include <QString>

namespace pondwise::form2_texts {

inline QString Caption() {
    return QStringLiteral("排行榜");
}
inline QString Congratulation() {
    return QStringLiteral("恭喜恭喜!您上榜了。您的大名:");
}
inline QString ListOnly() {
    return QStringLiteral("排行榜");
}
inline QString Confirm() {
    return QStringLiteral("确认");
}
inline QString CannotSave() {
    return QStringLiteral("无法保存排行榜");
}

} // namespace pondwise::form2_texts
