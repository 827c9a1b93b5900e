#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace pondwise {

// What a sound copy of a record holds, for a parent choosing one to restore.
struct RecordCopyInfo {
    std::filesystem::path file;
    // When it was made, from its name; 0 for a file not named as our backups are.
    std::int64_t madeAtMs = 0;
    std::vector<std::string> children;
    int games = 0;
    // The highest ids of its games and landings: what was played after it has higher ones.
    std::int64_t newestGame = 0;
    std::int64_t newestLanding = 0;
};

// How many backups are kept: the newest three, then the newest of each day for a week, then the
// newest of each week for four weeks; at most 14 copies, fewer where they fall on the same day.
// A game a day of 25 pairs for a year makes a record of about 1.6 MB, and a copy of it without
// its indexes about 0.43 MB: all the copies then take some 6 MB at most.
struct BackupRotation {
    static constexpr int kNewest = 3;
    static constexpr int kDays = 7;
    static constexpr int kWeeks = 4;
    // The least time between two automatic backups.
    static constexpr std::int64_t kEveryMs = 30LL * 60 * 1000;
};

// The folder of the record's automatic backups: "backups" beside it.
std::filesystem::path BackupFolder(const std::filesystem::path& record);

// A new backup's name in that folder, from the moment it is made (UTC, to the second); never
// one that is already there. `kind` is added to the name ("before-restore").
std::filesystem::path NewBackupName(const std::filesystem::path& record, std::int64_t nowMs,
                                    const std::string& kind = {});

// When a backup was made, read from its name.
std::optional<std::int64_t> BackupTime(const std::filesystem::path& file);

// Writes a whole, self-contained copy of the database `db` has open to `target`: with SQLite's
// VACUUM INTO under another name, checked (SQLite's quick check and our mark), flushed to the
// disk, then renamed into place, so a copy cut short is never taken for one. False, with
// `error` set, when any step fails; nothing is left behind then. `withoutIndexes`: the copy
// keeps the tables only.
bool WriteWholeCopy(sqlite3* db, const std::filesystem::path& target, std::string& error,
                    bool withoutIndexes = false);

// The same, of the record read through its log by a connection of its own that only reads:
// never a plain copy of its files while a program writes them. The copy is kept without the
// record's indexes, a quarter of its size: the record opened after a restore makes them again.
bool CopyRecordTo(const std::filesystem::path& record, const std::filesystem::path& target,
                  std::string& error);

// A sound practice record (SQLite's quick check, our mark or none, a version this program
// knows, our tables) and what it holds, read from the file as it is on disk; nothing, with
// `why` set, otherwise.
std::optional<RecordCopyInfo> ReadSoundRecord(const std::filesystem::path& file,
                                              std::string* why = nullptr);

// The record's sound automatic backups, newest first; a damaged one is never among them.
std::vector<RecordCopyInfo> SoundBackups(const std::filesystem::path& record);

// Of backups made at `madeAt`, the ones the rotation keeps at `nowMs`.
std::vector<std::int64_t> BackupsToKeep(std::vector<std::int64_t> madeAt, std::int64_t nowMs);

// Removes the backups the rotation no longer keeps, and any copy left half-made.
void RotateBackups(const std::filesystem::path& record, std::int64_t nowMs);

} // namespace pondwise
