#pragma once

#include <QString>

namespace pondwise {

// Where the leaderboard files live: the program's folder when it can be written, else this
// program's data folder of the user (made when missing), so that no result is lost to a
// folder that cannot take it.
QString leaderboardFolder();

// The choice itself, between two given folders.
QString ChooseLeaderboardFolder(const QString& programFolder, const QString& userDataFolder);

} // namespace pondwise
