/*
 * Picks the folder for the lists by trying to create a file in the program's folder. Only when
 * that fails and a user data folder is known does the latter take over, with the program's folder
 * kept as the former one.
 */
#include "LeaderboardFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace pondwise {
namespace {

// Rights alone do not tell (root, read-only mounts): try it.
bool CanWriteIn(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".pondwise-probe-XXXXXX")));
    // The probe file is removed again when `probe` goes out of scope.
    return probe.open();
}

} // namespace

LeaderboardFolders ChooseLeaderboardFolders(const QString& programFolder,
                                            const QString& userDataFolder) {
    if (CanWriteIn(programFolder) || userDataFolder.isEmpty()) {
        return {programFolder, QString()};
    }
    QDir().mkpath(userDataFolder);
    return {userDataFolder, programFolder};
}

LeaderboardFolders leaderboardFolders() {
    return ChooseLeaderboardFolders(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace pondwise
