/*
 * Makes, checks, lists and thins out whole copies of a practice record. A copy is built under a
 * partial name, stripped of its indexes when asked, read back as a record, flushed, and only then
 * renamed, so a finished name stands for a copy that passed those steps. The file name is the only
 * place the time of making is kept: naming, listing and rotation all depend on it being written
 * and parsed the same way. Listing opens each candidate, while rotation decides by names alone.
 */
#include "RecordBackups.h"

#include "RecordGuard.h"
#include "RecordSchema.h"
#include "SqliteStatement.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

namespace pondwise {
namespace {

constexpr const char* kPrefix = "practice-";
// Added after the whole target name, so an unfinished copy no longer ends in ".sqlite3" and
// BackupTime turns it down.
constexpr const char* kPartial = ".partial";
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// The descriptor is opened only to call fsync on it; `flags` lets the same function flush a
// folder, which needs O_DIRECTORY and cannot be opened for writing.
bool Flush(const std::filesystem::path& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

// Makes an SQL string literal by doubling each single quote: it's becomes 'it''s'. Without this a
// quote in a folder's name would end the literal early.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

} // namespace

std::filesystem::path BackupFolder(const std::filesystem::path& record) {
    return record.parent_path() / "backups";
}

std::filesystem::path NewBackupName(const std::filesystem::path& record, std::int64_t nowMs,
                                    const std::string& kind) {
    // Whole seconds only: 1999 ms is stamped as second 1, and BackupTime later gives back 1000.
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string stem = std::string(kPrefix) + stamp + (kind.empty() ? "" : "-" + kind);
    std::filesystem::path name = BackupFolder(record) / (stem + ".sqlite3");
    // symlink_status does not follow links, so even a link pointing nowhere counts as a taken
    // name. A second copy within the same second ends in "-2", a third in "-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name)); ++n) {
        name = BackupFolder(record) / (stem + "-" + std::to_string(n) + ".sqlite3");
    }
    return name;
}

std::optional<std::int64_t> BackupTime(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::tm utc{};
    // strptime stops after the stamp and ignores the rest, so names with a kind or a number still
    // parse: "practice-19700102-000000-2.sqlite3" gives 86400000. timegm reads the fields as UTC,
    // matching gmtime_r in NewBackupName; mktime would shift them by the local zone.
    if (!name.starts_with(kPrefix) || !name.ends_with(".sqlite3") ||
        ::strptime(name.c_str() + std::char_traits<char>::length(kPrefix), "%Y%m%d-%H%M%S", &utc) ==
            nullptr) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(timegm(&utc)) * 1000;
}

namespace {

// Drops every index of the copy at `file` and compacts it.
bool WithoutIndexes(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                                nullptr) == SQLITE_OK;
    std::vector<std::string> indexes;
    if (done) {
        // Ours all: a name with a double quote in it is not dropped.
        SqliteStatement names(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND sql "
                                  "IS NOT NULL AND instr(name, '\"') = 0");
        while (names.step() == SQLITE_ROW) {
            indexes.push_back(names.text(0));
        }
    }
    for (const std::string& index : indexes) {
        done = done && sqlite3_exec(db, ("DROP INDEX \"" + index + "\"").c_str(), nullptr, nullptr,
                                    nullptr) == SQLITE_OK;
    }
    // Dropping an index only marks its pages as free; VACUUM rewrites the file without them.
    done = done && sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done) {
        // Read before closing, as the message belongs to the connection.
        error = sqlite3_errmsg(db);
    }
    sqlite3_close_v2(db);
    return done;
}

} // namespace

bool WriteWholeCopy(sqlite3* db, const std::filesystem::path& target, std::string& error,
                    bool withoutIndexes) {
    const std::filesystem::path partial = WithSuffix(target, kPartial);
    std::error_code ignored;
    // VACUUM INTO fails when its target exists and is not empty, so a leftover from an interrupted
    // run has to go first.
    std::filesystem::remove(partial, ignored);
    const auto failed = [&](const std::string& why) {
        std::filesystem::remove(partial, ignored);
        // Dropping the indexes writes to the partial file and may leave a rollback journal beside
        // it.
        std::filesystem::remove(WithSuffix(partial, "-journal"), ignored);
        error = "cannot write a copy to " + target.string() + ": " + why;
        return false;
    };
    const std::string vacuum = "VACUUM INTO " + Quoted(partial.string());
    if (sqlite3_exec(db, vacuum.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failed(sqlite3_errmsg(db));
    }
    std::string why;
    if (withoutIndexes && !WithoutIndexes(partial, why)) {
        return failed("cannot make it smaller: " + why);
    }
    // Checked after the indexes are gone, so what is judged is the file in its final form.
    if (!ReadSoundRecord(partial, &why)) {
        return failed("the copy is not sound: " + why);
    }
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on an incomplete file.
    if (!Flush(partial, O_RDONLY)) {
        return failed("cannot flush it to the disk");
    }
    std::error_code renamed;
    std::filesystem::rename(partial, target, renamed);
    if (renamed) {
        return failed(renamed.message());
    }
    // Flushing the folder makes the rename itself durable. Its result does not change the answer,
    // since the copy is already whole and in place.
    Flush(target.parent_path(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool CopyRecordTo(const std::filesystem::path& record, const std::filesystem::path& target,
                  std::string& error) {
    std::error_code made;
    // The error is not looked at here: if the folder cannot be made, VACUUM INTO fails and reports
    // it.
    std::filesystem::create_directories(target.parent_path(), made);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(record.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + record.string() + ": " + sqlite3_errmsg(db);
        // SQLite usually hands out a connection even when opening fails, and it must be closed all
        // the same; closing null does nothing.
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    const bool copied = WriteWholeCopy(db, target, error, true);
    sqlite3_close_v2(db);
    return copied;
}

std::optional<RecordCopyInfo> ReadSoundRecord(const std::filesystem::path& file, std::string* why) {
    std::string failure;
    std::optional<RecordCopyInfo> info;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(UnchangingFileUri(file).c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        failure = sqlite3_errmsg(db);
    } else {
        // The order matters: damage is ruled out before the identity is believed, and an older
        // record is made readable as a current one before the queries below name its tables.
        const RecordLook look = LookAtRecord(db, true);
        if (look.code != SQLITE_OK) {
            failure = sqlite3_errmsg(db);
        } else if (!look.damage.empty()) {
            failure = "damaged: " + look.damage;
        } else if (look.identity != RecordIdentity::Ours) {
            failure = look.identity == RecordIdentity::Newer ? "written by a newer version"
                                                             : "not a practice record";
        } else if (!ReadOlderRecordAsCurrent(db)) {
            failure = sqlite3_errmsg(db);
        } else {
            RecordCopyInfo read;
            read.file = file;
            read.madeAtMs = BackupTime(file).value_or(0);
            SqliteStatement names(db, "SELECT name FROM children ORDER BY id");
            while (names.step() == SQLITE_ROW) {
                read.children.push_back(names.text(0));
            }
            // max() over an empty table is null, which coalesce turns into 0, so a record without
            // games is still sound. One without children is not.
            SqliteStatement counts(db, "SELECT (SELECT count(*) FROM games), (SELECT "
                                       "coalesce(max(id), 0) FROM games), (SELECT "
                                       "coalesce(max(id), 0) FROM landings)");
            if (counts.step() == SQLITE_ROW && !read.children.empty()) {
                read.games = static_cast<int>(counts.integer(0));
                read.newestGame = counts.integer(1);
                read.newestLanding = counts.integer(2);
                info = std::move(read);
            } else {
                failure = "its games or children cannot be read";
            }
        }
    }
    sqlite3_close_v2(db);
    if (!info && why != nullptr) {
        *why = failure;
    }
    return info;
}

std::vector<RecordCopyInfo> SoundBackups(const std::filesystem::path& record) {
    std::vector<RecordCopyInfo> found;
    std::error_code error;
    // With an error code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(BackupFolder(record), error)) {
        // is_regular_file follows links, so a link to a regular file passes it and needs the
        // second test.
        if (entry.is_regular_file(error) && !entry.is_symlink(error) && BackupTime(entry.path())) {
            if (auto info = ReadSoundRecord(entry.path())) {
                found.push_back(std::move(*info));
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const RecordCopyInfo& a, const RecordCopyInfo& b) {
        return a.madeAtMs > b.madeAtMs;
    });
    return found;
}

std::vector<std::int64_t> BackupsToKeep(std::vector<std::int64_t> madeAt, std::int64_t nowMs) {
    std::sort(madeAt.begin(), madeAt.end(), std::greater<>());
    // A set, because one copy may be kept both as one of the newest and for its day or week; equal
    // times become one entry.
    std::set<std::int64_t> kept(madeAt.begin(),
                                madeAt.begin() +
                                    std::min<std::size_t>(madeAt.size(), BackupRotation::kNewest));
    // Whole days and weeks since 1970, so that the copy kept for a day stays the same one as
    // time goes on.
    std::set<std::int64_t> days;
    std::set<std::int64_t> weeks;
    const std::int64_t today = nowMs / kDayMs;
    for (const std::int64_t made : madeAt) { // newest first: the first of each day is its newest
        const std::int64_t day = made / kDayMs;
        const std::int64_t week = day / 7;
        // Noted for recent copies too, so a week that already has a newer copy in the daily range
        // gets no second one. With today 100, days 94 to 100 are daily; day 93 shares week 13 with
        // day 95 and is dropped if 95 has a copy, unless it is among the newest three.
        const bool firstOfItsWeek = weeks.insert(week).second;
        // A time later than `nowMs` gives a negative difference and so counts as recent.
        if (today - day < BackupRotation::kDays) {
            if (days.insert(day).second) {
                kept.insert(made);
            }
        } else if (today / 7 - week < BackupRotation::kWeeks && firstOfItsWeek) {
            kept.insert(made);
        }
    }
    // The set is in rising order; reading it backwards returns the newest first.
    return {kept.rbegin(), kept.rend()};
}

void RotateBackups(const std::filesystem::path& record, std::int64_t nowMs) {
    std::vector<std::pair<std::int64_t, std::filesystem::path>> backups;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(BackupFolder(record), error)) {
        if (entry.path().filename().string().ends_with(kPartial)) {
            std::filesystem::remove(entry.path(), error); // cut short by a crash
        } else if (const auto made = BackupTime(entry.path())) {
            backups.emplace_back(*made, entry.path());
        }
    }
    std::vector<std::int64_t> times;
    for (const auto& [made, file] : backups) {
        times.push_back(made);
    }
    const std::vector<std::int64_t> keep = BackupsToKeep(times, nowMs);
    for (const auto& [made, file] : backups) {
        // Matched by time, so copies made within the same second are kept or removed together.
        if (std::find(keep.begin(), keep.end(), made) == keep.end()) {
            std::filesystem::remove(file, error);
        }
    }
}

} // namespace pondwise
