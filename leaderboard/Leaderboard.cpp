#include "Leaderboard.h"

#include "LeaderboardFile.h"

namespace pondwise {

bool Leaderboard::Read() {
    return ReadListFile(ListPath, Entries);
}

bool Leaderboard::Create() {
    Entries.ListNames.fill("0");
    Entries.ListScores.fill(0);
    NewPos = 0;
    return WriteListFile(ListPath, Entries);
}

void Leaderboard::Rank(std::int32_t newScore) {
    NewPos = -1;
    for (int j = kListLength - 1; j >= 0; --j) {
        if (newScore > Entries.ListScores[j]) {
            NewPos = static_cast<std::int16_t>(j);
        }
    }
}

bool Leaderboard::Rewrite(const std::string& name, std::int32_t newScore) const {
    if (NewPos < 0 || NewPos >= kListLength) {
        return false;
    }
    ListEntries written;
    for (int i = 0, from = 0; i < kListLength; ++i) {
        if (i == NewPos) {
            written.ListNames[i] = name;
            written.ListScores[i] = newScore;
        } else {
            written.ListNames[i] = Entries.ListNames[from];
            written.ListScores[i] = Entries.ListScores[from];
            ++from;
        }
    }
    return WriteListFile(ListPath, written);
}

} // namespace pondwise
