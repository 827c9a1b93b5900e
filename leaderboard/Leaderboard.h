#pragma once

#include "ListEntries.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace pondwise {

// The list of one problem set as the leaderboard window holds it for the whole run, and the
// four things done with its file. Entries keep their values from one reading to the next.
class Leaderboard {
  public:
    ListEntries Entries;
    std::filesystem::path ListPath;
    // Where the newest result enters the list, 0 to 9, or -1 when it does not.
    std::int16_t NewPos = -1;

    // Applies the file at ListPath to the list; false (and nothing changed) when it cannot
    // be read.
    bool Read();
    // After a failed reading: a fresh list of ten "0,0" in memory and on disk, and the first
    // place for the result. False when the file could not be written; the list and NewPos
    // are set all the same.
    bool Create();
    // NewPos becomes the first entry from the top with a lower score, or -1.
    void Rank(std::int32_t newScore);
    // Writes the list with the new entry at NewPos and the last entry dropped; the list in
    // memory stays as it was. False, and the file as it was, when it cannot be written or
    // the result has no place.
    bool Rewrite(const std::string& name, std::int32_t newScore) const;
};

} // namespace pondwise
