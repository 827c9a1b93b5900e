#include "RecordGuard.h"

#include "RecordContents.h"
#include "RecordSchema.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pondwise {
namespace {

// SQLite's write-ahead log index: every connection holds a shared lock on this byte of the
// -shm file for as long as it is open (the "DMS" lock of its Unix file system layer).
constexpr off_t kConnectedLockByte = 128;

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

bool NonEmptyFile(const std::filesystem::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

RecordJudgement Judged(const RecordLook& look, const std::string& message, int systemError) {
    RecordJudgement judged;
    if (look.identity == RecordIdentity::Newer) {
        judged.verdict = RecordJudgement::Newer;
    } else if (look.identity == RecordIdentity::Foreign) {
        judged.verdict = RecordJudgement::PutAside;
        judged.reason = AsideReason::NotOurs;
    } else if (!look.damage.empty() || IsDamage(look.code)) {
        judged.verdict = RecordJudgement::PutAside;
        judged.reason = AsideReason::Damaged;
        judged.message = look.damage.empty() ? message : look.damage;
    } else if (look.code != SQLITE_OK) {
        judged.verdict = RecordJudgement::Unreadable;
        judged.code = look.code;
        judged.systemError = systemError;
        judged.message = message;
    } else {
        judged.verdict = RecordJudgement::Sound;
    }
    return judged;
}

// Opens `name` with `flags`, looks and closes; what was seen. With `contents`, what the record
// holds is read into it as well (nothing there when it cannot be), and with `whole` every index
// is checked against its table, as a log replayed onto a file it does not fit leaves them apart.
RecordJudgement LookThrough(const std::string& name, int flags, bool thorough, bool keepLogOnClose,
                            std::optional<RecordContents>* contents = nullptr, bool whole = false) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    RecordLook look;
    std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    int systemError = 0;
    if (opened == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // The last connection to close would otherwise write the log into the record.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keepLogOnClose ? 1 : 0, nullptr);
        sqlite3_busy_timeout(db, 200);
        look = LookAtRecord(db, thorough);
        if (look.code == SQLITE_OK && look.damage.empty() && whole) {
            CheckPages(db, true, look);
        }
        message = sqlite3_errmsg(db);
    } else {
        look.code = sqlite3_extended_errcode(db);
    }
    if (look.code != SQLITE_OK && db != nullptr) {
        systemError = sqlite3_system_errno(db);
    }
    RecordJudgement judged = Judged(look, message, systemError);
    if (contents != nullptr && judged.verdict == RecordJudgement::Sound) {
        *contents =
            look.identity == RecordIdentity::Empty ? RecordContents{} : ReadRecordContents(db);
    }
    if (judged.verdict == RecordJudgement::Sound && keepLogOnClose) {
        // A sound record is closed as any other: the last connection empties its log.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    sqlite3_close_v2(db);
    return judged;
}

RecordJudgement LogNotOurs() {
    RecordJudgement judged;
    judged.verdict = RecordJudgement::PutLogAside;
    judged.reason = AsideReason::ForeignLog;
    return judged;
}

// A log that nobody has open beside the record: left by a program that was killed, copied back
// with an old record by hand, or another database's altogether. SQLite replays any log whose
// own checksums hold, so the log is trusted only when the record read through it continues the
// record read alone: every child and every game still there as it was started, no landing
// fewer, and every index agreeing with its table. Both reads leave the record's file as it is
// (the one alone reads the file as it is on disk; the one through the log only reads, and never
// writes the log into the file), so no copy is needed, and a full disk is no reason to doubt it.
RecordJudgement JudgeLeftLog(const std::filesystem::path& file, bool recordEmpty, bool thorough) {
    std::optional<RecordContents> before;
    RecordJudgement alone;
    if (recordEmpty) {
        before = RecordContents{};
        alone.verdict = RecordJudgement::Sound;
    } else {
        alone = LookThrough(UnchangingFileUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            thorough, false, &before);
        if (alone.verdict == RecordJudgement::Newer) {
            return alone;
        }
    }
    std::optional<RecordContents> after;
    // The read through the log rebuilds the log's index from the log: the index found is kept
    // out of its way under another name meanwhile, so that what is kept aside, or read later, is
    // what was there. Nobody has the record open (its index's lock says so), and the folder's
    // lock keeps every other copy of the game out.
    const std::filesystem::path index = WithSuffix(file, "-shm");
    const std::filesystem::path foundIndex = WithSuffix(file, "-shm.found");
    const bool indexWasThere = std::filesystem::exists(std::filesystem::symlink_status(index));
    if (indexWasThere && ::rename(index.c_str(), foundIndex.c_str()) != 0) {
        // The index cannot be kept out of the way: the log is not read, and stays aside.
        return alone.verdict == RecordJudgement::Sound ? LogNotOurs() : alone;
    }
    const RecordJudgement withLog =
        LookThrough(file.string(), SQLITE_OPEN_READONLY, thorough, false, &after, true);
    ::unlink(index.c_str());
    if (indexWasThere) {
        ::rename(foundIndex.c_str(), index.c_str());
    }
    if (withLog.verdict == RecordJudgement::Newer) {
        return withLog;
    }
    if (alone.verdict == RecordJudgement::Sound) {
        const bool continues = withLog.verdict == RecordJudgement::Sound && before && after &&
                               ContinuesRecord(*before, *after);
        return continues ? withLog : LogNotOurs();
    }
    // The file alone does not read: a log may be what makes it whole (a program killed while
    // it wrote the log into the file), so it is taken when what it gives is a sound record.
    if (withLog.verdict == RecordJudgement::Sound && after) {
        return withLog;
    }
    return alone.verdict == RecordJudgement::PutAside ? alone : withLog;
}

// A free name beside the record for a copy of it, the same date for it and its side files;
// never over an earlier one.
std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    const std::string stem = file.filename().string() + ".damaged-" + StampNow();
    std::filesystem::path aside = file.parent_path() / stem;
    const auto taken = [](const std::filesystem::path& name) {
        const auto there = [&name](const char* suffix) {
            return std::filesystem::symlink_status(WithSuffix(name, suffix)).type() !=
                   std::filesystem::file_type::not_found;
        };
        return there("") || std::any_of(kSideFiles.begin(), kSideFiles.end(), there);
    };
    for (int n = 2; taken(aside); ++n) {
        aside = file.parent_path() / (stem + "-" + std::to_string(n));
    }
    return aside;
}

template <std::size_t N>
void MoveSideFiles(const std::filesystem::path& file, const std::filesystem::path& aside,
                   const std::array<const char*, N>& suffixes) {
    std::error_code error;
    for (const char* suffix : suffixes) {
        if (std::filesystem::symlink_status(WithSuffix(file, suffix)).type() !=
            std::filesystem::file_type::not_found) {
            std::filesystem::rename(WithSuffix(file, suffix), WithSuffix(aside, suffix), error);
        }
    }
}

} // namespace

std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) {
    file += suffix;
    return file;
}

std::filesystem::path ResolveRecordFolder(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(file.parent_path(), error);
    return error ? file : folder / file.filename();
}

bool OtherProgramHasRecordOpen(const std::filesystem::path& file) {
    // Our own program holds no connection to the record while it is judged: closing this
    // descriptor cannot drop a lock of ours.
    const int index = ::open(WithSuffix(file, "-shm").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (index < 0) {
        return false;
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kConnectedLockByte;
    probe.l_len = 1;
    const bool held = ::fcntl(index, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(index);
    return held;
}

RecordJudgement JudgeRecord(const std::filesystem::path& file, bool thorough) {
    struct stat status {};
    const bool recordEmpty = ::stat(file.c_str(), &status) != 0 || status.st_size == 0;
    if (!recordEmpty && ::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
        RecordJudgement judged;
        judged.verdict = RecordJudgement::ReadAlone;
        return judged;
    }
    if (NonEmptyFile(WithSuffix(file, "-wal")) && !OtherProgramHasRecordOpen(file)) {
        return JudgeLeftLog(file, recordEmpty, thorough);
    }
    if (recordEmpty) {
        return {}; // nothing to keep: SQLite starts an empty file as a new record
    }
    // No log to doubt, or one a running program has replayed already: the record is read
    // through SQLite's locks, as that program writes it. A journal left by a crash is played
    // back by this look, as SQLite would at any opening: it holds the record's own pages as they
    // were before the write that was cut short.
    std::array<bool, kLogFiles.size()> sideFileWasThere{};
    for (std::size_t i = 0; i < kLogFiles.size(); ++i) {
        sideFileWasThere[i] = std::filesystem::exists(
            std::filesystem::symlink_status(WithSuffix(file, kLogFiles[i])));
    }
    const RecordJudgement judged =
        LookThrough(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, thorough, true);
    if (judged.verdict != RecordJudgement::Sound) {
        // Side files this look made are empty or an index: what is kept, or left alone, is
        // what was there. A journal is never made by a look, and one that appeared meanwhile is
        // another program's write under way.
        for (std::size_t i = 0; i < kLogFiles.size(); ++i) {
            if (!sideFileWasThere[i]) {
                ::unlink(WithSuffix(file, kLogFiles[i]).c_str());
            }
        }
    }
    return judged;
}

std::optional<std::filesystem::path> MoveRecordAside(const std::filesystem::path& file,
                                                     std::string& error) {
    const std::filesystem::path aside = FreeAsideName(file);
    std::error_code failed;
    std::filesystem::rename(file, aside, failed);
    if (failed) {
        error = "cannot move " + file.string() + " aside: " + failed.message();
        return std::nullopt;
    }
    MoveSideFiles(file, aside, kSideFiles);
    return aside;
}

std::optional<std::filesystem::path> MoveLogAside(const std::filesystem::path& file,
                                                  std::string& error) {
    const std::filesystem::path aside = FreeAsideName(file);
    std::error_code failed;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file))) {
        // A log with no record: nothing to copy, the log alone is kept.
        MoveSideFiles(file, aside, kLogFiles);
        return aside;
    }
    // Made under another name first, so a copy cut short by a full disk is never taken for
    // one that was kept.
    const std::filesystem::path partial = WithSuffix(aside, ".partial");
    if (!std::filesystem::copy_file(file, partial, failed) ||
        (std::filesystem::rename(partial, aside, failed), failed)) {
        std::filesystem::remove(partial, failed);
        error = "cannot keep a copy of " + file.string() + ": " + failed.message();
        return std::nullopt;
    }
    // The journal stays: it is the record's own, and the record goes on.
    MoveSideFiles(file, aside, kLogFiles);
    return aside;
}

void LetOwnerWriteSideFiles(const std::filesystem::path& file) {
    if (::access(file.c_str(), W_OK) != 0) {
        return;
    }
    for (const char* suffix : kSideFiles) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        struct stat status {};
        if (::lstat(side.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() && (status.st_mode & 0600) != 0600) {
            ::chmod(side.c_str(), (status.st_mode & 07777) | 0600);
        }
    }
}

std::string UnchangingFileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

} // namespace pondwise
