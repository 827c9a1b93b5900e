#pragma once

#include "LeaderboardFile.h"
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
    // Where the list is read from and written to.
    std::filesystem::path ListPath;
    // Where the list was kept before ListPath's folder took over (the program's folder when it
    // cannot be written): read while ListPath holds nothing, never written. Empty when there
    // is no such place.
    std::filesystem::path FormerPath;
    // Where the newest result enters the list, 0 to 9, or -1 when it does not.
    std::int16_t NewPos = -1;

    // Applies the file at ListPath, or else at FormerPath, to the list, which changes only
    // when it is Read. An Unreadable file is never written over afterwards.
    ReadOutcome Read();
    // After a reading that found nothing: a fresh list of ten "0,0" in memory and on disk, and
    // the first place for the result. False when the file could not be made; the list and
    // NewPos are set all the same.
    bool Create();
    // After a reading that found a file it could not read: the fresh list and the first place
    // as after Create, with the file left as it is.
    void ShowFresh();
    // NewPos becomes the first entry from the top with a lower score, or -1.
    void Rank(std::int32_t newScore);
    // Writes the list with the new entry at NewPos and the last entry dropped; the list in
    // memory stays as it was. False, and the file as it was, when it cannot be written, the
    // result has no place, or the file was found unreadable.
    bool Rewrite(const std::string& name, std::int32_t newScore);

  private:
    void MakeFresh();

    // What a write may do to ListPath, as the last reading or writing left it.
    enum class FileAtListPath { Known, Absent, Unreadable };
    FileAtListPath file_ = FileAtListPath::Absent;
};

} // namespace pondwise
