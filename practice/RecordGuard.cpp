#include "RecordGuard.h"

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

// Opens `name` with `flags`, looks and closes; what was seen.
RecordJudgement LookThrough(const std::string& name, int flags, bool thorough,
                            bool keepLogOnClose) {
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
        message = sqlite3_errmsg(db);
    } else {
        look.code = sqlite3_extended_errcode(db);
    }
    if (look.code != SQLITE_OK && db != nullptr) {
        systemError = sqlite3_system_errno(db);
    }
    RecordJudgement judged = Judged(look, message, systemError);
    if (judged.verdict == RecordJudgement::Sound && keepLogOnClose) {
        // A sound record is closed as any other: the last connection empties its log.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    sqlite3_close_v2(db);
    return judged;
}

// A private folder of our own for a copy to be looked at, removed with it.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::filesystem::path& near) {
        for (const std::filesystem::path& where :
             {near, std::filesystem::temp_directory_path(error_)}) {
            std::string name = (where / ".pondwise-check-XXXXXX").string();
            if (!where.empty() && ::mkdtemp(name.data()) != nullptr) {
                path_ = name;
                return;
            }
        }
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, error_);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::error_code error_;
    std::filesystem::path path_;
};

// The record as SQLite would read it with its log, judged on copies of both.
RecordJudgement LookWithLogOnACopy(const std::filesystem::path& file, bool thorough) {
    ScratchFolder scratch(file.parent_path());
    std::error_code error;
    const std::filesystem::path copy = scratch.path() / "record";
    if (scratch.path().empty() || !std::filesystem::copy_file(file, copy, error) ||
        !std::filesystem::copy_file(WithSuffix(file, "-wal"), WithSuffix(copy, "-wal"), error)) {
        RecordJudgement judged;
        judged.verdict = RecordJudgement::Unreadable;
        judged.code = SQLITE_IOERR;
        judged.systemError = error.value();
        judged.message = "cannot copy the record to check its log: " +
                         (error ? error.message() : std::string("no folder for the copy"));
        return judged;
    }
    return LookThrough(copy.string(), SQLITE_OPEN_READWRITE, thorough, false);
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
    if (::stat(file.c_str(), &status) != 0 || status.st_size == 0) {
        return {}; // nothing to keep: SQLite starts an empty file as a new record
    }
    if (NonEmptyFile(WithSuffix(file, "-wal")) && !OtherProgramHasRecordOpen(file)) {
        // SQLite replays any log whose own checksums hold, even another database's: the
        // record is read with it only on a copy, and trusted with it only when the copy is
        // still a sound record of ours.
        const RecordJudgement withLog = LookWithLogOnACopy(file, thorough);
        if (withLog.verdict == RecordJudgement::Sound ||
            withLog.verdict == RecordJudgement::Newer ||
            withLog.verdict == RecordJudgement::Unreadable) {
            return withLog;
        }
        // Nobody has the record open, so its file alone may be read without a lock.
        const RecordJudgement alone = LookThrough(
            UnchangingFileUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, thorough, false);
        if (alone.verdict == RecordJudgement::Newer) {
            return alone;
        }
        if (alone.verdict == RecordJudgement::Sound) {
            RecordJudgement judged;
            judged.verdict = RecordJudgement::PutLogAside;
            judged.reason = AsideReason::ForeignLog;
            return judged;
        }
        return alone.verdict == RecordJudgement::PutAside ? alone : withLog;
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
