#pragma once

#include <cstdint>
#include <filesystem>

namespace pondwise {

// What was made of a damaged record, for the report.
struct Recovery {
    enum Source {
        // Nothing could be read, and there is no backup: the record starts anew.
        Nothing,
        // The rows a full scan of the damaged file still gave, every index made anew.
        ReadableRows,
        // The newest sound backup, with the readable games played since it.
        BackupAndRows,
    } source = Nothing;
    // When the backup used was made.
    std::int64_t backupMadeAtMs = 0;
    // The games the new record holds, and the games known to have been played: those read, the
    // backup's, and those whose landings were read without their game.
    int games = 0;
    int gamesKnown = 0;
    // Rows of the damaged file that could still be read: none when it could not be read at all.
    int rowsRead = 0;
};

// Builds a new record at `record` from the damaged file kept at `damaged` (never written) and
// the record's backups: the rows that full scans still return when every table read to its end,
// else the newest sound backup together with the readable games played after it, else what
// rows could be read. With `rowsAreOurs` false (another program's database stood in the
// record's place) only a backup is used. The record is made under another name and renamed
// into place; nothing is made when there is nothing to recover.
Recovery RecoverRecord(const std::filesystem::path& damaged, const std::filesystem::path& record,
                       bool rowsAreOurs);

} // namespace pondwise
