#pragma once

#include <QString>

namespace pondwise {

// Where the leaderboard files live.
struct LeaderboardFolders {
    // Where the lists are read and written.
    QString lists;
    // Where lists were kept before `lists` took over, read for a list `lists` does not hold
    // yet and never written; empty when there is no such folder.
    QString former;
};

// The program's folder when it can be written. Else this program's data folder of the user
// (made when missing), so that no result is lost to a folder that cannot take it; the lists
// already beside the program are still read from there until each is first rewritten.
LeaderboardFolders leaderboardFolders();

// The choice itself, between two given folders.
LeaderboardFolders ChooseLeaderboardFolders(const QString& programFolder,
                                            const QString& userDataFolder);

} // namespace pondwise
