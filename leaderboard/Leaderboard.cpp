#include "Leaderboard.h"

namespace pondwise {

ReadOutcome Leaderboard::Read() {
    ReadOutcome outcome = ReadListFile(ListPath, Entries);
    file_ = outcome == ReadOutcome::Read ? FileAtListPath::Known : FileAtListPath::Absent;
    if (outcome == ReadOutcome::Missing && !FormerPath.empty()) {
        // The list found there moves to ListPath at its next rewrite.
        outcome = ReadListFile(FormerPath, Entries);
    }
    // A list that is there but cannot be read may hold a player's results: neither it nor,
    // when it is the former one, a new list that would hide it is written.
    if (outcome == ReadOutcome::Unreadable) {
        file_ = FileAtListPath::Unreadable;
    }
    return outcome;
}

bool Leaderboard::Create() {
    MakeFresh();
    if (file_ == FileAtListPath::Unreadable || !CreateListFile(ListPath, Entries)) {
        return false;
    }
    file_ = FileAtListPath::Known;
    return true;
}

void Leaderboard::ShowFresh() {
    MakeFresh();
}

void Leaderboard::MakeFresh() {
    Entries.ListNames.fill("0");
    Entries.ListScores.fill(0);
    NewPos = 0;
}

void Leaderboard::Rank(std::int32_t newScore) {
    NewPos = -1;
    for (int j = kListLength - 1; j >= 0; --j) {
        if (newScore > Entries.ListScores[j]) {
            NewPos = static_cast<std::int16_t>(j);
        }
    }
}

bool Leaderboard::Rewrite(const std::string& name, std::int32_t newScore) {
    if (NewPos < 0 || NewPos >= kListLength || file_ == FileAtListPath::Unreadable) {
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
    // A file that was not there when the list was read is not replaced if one has appeared
    // meanwhile: it was never read, so its entries would be lost.
    const bool saved = file_ == FileAtListPath::Known ? WriteListFile(ListPath, written)
                                                      : CreateListFile(ListPath, written);
    if (saved) {
        file_ = FileAtListPath::Known;
    }
    return saved;
}

} // namespace pondwise
