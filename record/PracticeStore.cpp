#include "PracticeStore.h"

#include "RecordLock.h"
#include "RecordSchema.h"
#include "SqliteOpening.h"
#include "SqliteStatement.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace pondwise {
namespace {

// What a failed call means for a parent: a full disk is said as such whatever SQLite calls it
// ("disk I/O error" while it makes its index file), and a file the user may not write is
// read-only.
RecordProblem ProblemOf(int code, int systemError) {
    const int primary = code & 0xff;
    const bool fromTheSystem =
        primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL;
    if (primary == SQLITE_FULL || (fromTheSystem && systemError == ENOSPC)) {
        return RecordProblem::DiskFull;
    }
    if (primary == SQLITE_READONLY ||
        (fromTheSystem &&
         (systemError == EACCES || systemError == EROFS || systemError == EPERM))) {
        return RecordProblem::ReadOnly;
    }
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        return RecordProblem::Damaged;
    }
    return RecordProblem::Other;
}

// How long a program waits for another one checking the record: a full check of a big record
// with a log left beside it takes a second or two.
constexpr int kLockWaitMs = 5000;

bool IsBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

} // namespace

PracticeStore::PracticeStore(std::filesystem::path file, NetworkFolderCheck onNetwork)
    : file_(std::move(file)), onNetwork_(onNetwork) {}

PracticeStore::~PracticeStore() {
    close();
}

bool PracticeStore::canWrite() const {
    return db_ != nullptr && !readOnly_;
}

void PracticeStore::close() {
    if (db_ == nullptr) {
        return;
    }
    if (!readOnly_ && !network_ && problemKind_ != RecordProblem::Damaged &&
        sqlite3_db_readonly(db_, "main") == 0) {
        // Everything into the record and the -wal emptied, even while another program still
        // has the record open; the last to close removes the -wal and -shm.
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
    LetOwnerWriteSideFiles(opened_);
}

bool PracticeStore::fail(const std::string& what) {
    if (db_ != nullptr && readOnly_) {
        // Opened for reading only: a write refused says nothing new, the reason stays.
        return false;
    }
    const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    const int systemError = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    failWith(ProblemOf(code, systemError),
             db_ != nullptr ? what + ": " + sqlite3_errmsg(db_) : what);
    failedWith_ = code;
    return false;
}

bool PracticeStore::failWith(RecordProblem kind, const std::string& what) {
    problem_ = what;
    problemKind_ = kind;
    failedWith_ = SQLITE_CANTOPEN;
    return false;
}

bool PracticeStore::open(int waitMs, RecordCheck check) {
    if (db_ != nullptr) {
        return true;
    }
    // Switching a new file to WAL takes it for a moment without asking the busy handler, so a
    // second program opening it then is told "locked" at once: try again for a while.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (openOnce(check, waitMs)) {
            return true;
        }
        if (!lockedByAnother_ || std::chrono::steady_clock::now() >= giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool PracticeStore::openOnce(RecordCheck check, int waitMs) {
    lockedByAnother_ = false;
    failedWith_ = 0;
    problem_.clear();
    problemKind_ = RecordProblem::None;
    movedAside_.reset();
    recovery_ = Recovery{};
    problemFile_.clear();
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        return failWith(error.value() == ENOSPC ? RecordProblem::DiskFull : RecordProblem::Other,
                        "cannot make the folder " + file_.parent_path().string() + ": " +
                            error.message());
    }
    opened_ = ResolveRecordFolder(file_);
    network_ = onNetwork_(opened_.parent_path());
    // Held until the record is open: another copy of the game starting now waits, and never
    // judges this one's files while they are being looked at, moved or made.
    const RecordLock lock(opened_, std::max(waitMs, kLockWaitMs));
    if (!lock.held()) {
        lockedByAnother_ = true;
        return failWith(RecordProblem::Other,
                        "another program kept " + file_.string() + " locked while it checked it");
    }
    if (!isOpenable()) {
        // What the record holds is still shown, read from the file alone.
        return problemKind_ == RecordProblem::OddSideFile && openForReading(false);
    }
    LetOwnerWriteSideFiles(opened_);
    const RecordJudgement judged = JudgeRecord(opened_, check == RecordCheck::Full);
    std::string why;
    switch (judged.verdict) {
    case RecordJudgement::Fresh:
    case RecordJudgement::Sound:
        break;
    case RecordJudgement::Newer:
        return failWith(RecordProblem::NewerVersion,
                        file_.string() +
                            " was written by a newer version of Pondwise (this one "
                            "knows up to record version " +
                            std::to_string(kSchemaVersion) + "); it is left as it is");
    case RecordJudgement::ReadAlone:
        failWith(RecordProblem::ReadOnly, file_.string() + " can only be read");
        return openForReading(false);
    case RecordJudgement::Unreadable:
        failWith(ProblemOf(judged.code, judged.systemError),
                 "cannot read " + file_.string() + ": " + judged.message);
        failedWith_ = judged.code;
        lockedByAnother_ = IsBusy(judged.code);
        return !lockedByAnother_ && openForReading();
    case RecordJudgement::PutAside:
    case RecordJudgement::PutLogAside:
        // Kept whole for whoever wants to look at it, before anything is written.
        movedAside_ = judged.verdict == RecordJudgement::PutAside ? MoveRecordAside(opened_, why)
                                                                  : MoveLogAside(opened_, why);
        if (!movedAside_) {
            failWith(RecordProblem::Damaged, why);
            // Read without the log that could not be set aside: it is never read into what the
            // report shows either.
            return judged.verdict == RecordJudgement::PutLogAside && openForReading(false);
        }
        asideReason_ = judged.reason;
        if (judged.verdict == RecordJudgement::PutAside) {
            // A new record from what can still be read of the old one, or from a backup.
            recovery_ = RecoverRecord(*movedAside_, opened_, judged.reason == AsideReason::Damaged);
        }
        break;
    }
    if (openFile() && prepareSchema()) {
        return true;
    }
    const RecordProblem kind = problemKind_;
    lockedByAnother_ = IsBusy(failedWith_);
    close();
    // What the record holds is still shown where only writing is refused.
    const bool readable = kind == RecordProblem::ReadOnly || kind == RecordProblem::DiskFull ||
                          kind == RecordProblem::Other;
    return !lockedByAnother_ && readable && openForReading();
}

bool PracticeStore::isOpenable() {
    const auto openable = [this](const char* suffix) {
        const std::filesystem::path file = WithSuffix(opened_, suffix);
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0) {
            return true; // made anew
        }
        if (*suffix != '\0' && (S_ISLNK(status.st_mode) || !S_ISREG(status.st_mode))) {
            problemFile_ = file;
            return failWith(
                RecordProblem::OddSideFile,
                file.string() +
                    (S_ISLNK(status.st_mode) ? " is a symbolic link" : " is not a regular file") +
                    " beside the record; the record is only read");
        }
        if (S_ISLNK(status.st_mode)) {
            return failWith(RecordProblem::Link,
                            file.string() + " is a symbolic link; the record is never followed "
                                            "out of its folder");
        }
        if (!S_ISREG(status.st_mode)) {
            return failWith(RecordProblem::NotAFile, file.string() + " is not a regular file");
        }
        return true;
    };
    return openable("") && std::all_of(kSideFiles.begin(), kSideFiles.end(), openable);
}

bool PracticeStore::openFile() {
    if (OpenToWrite(opened_, 200, db_) != SQLITE_OK) {
        fail("cannot open " + file_.string());
        close();
        return false;
    }
    return true;
}

bool PracticeStore::prepareSchema() {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // Still shown by the report; writes are refused, and the report says why.
        SqliteStatement probe(db_, "SELECT count(*) FROM games");
        if (probe.step() != SQLITE_ROW) {
            return fail("cannot read " + file_.string());
        }
        ReadOlderRecordAsCurrent(db_);
        failWith(RecordProblem::ReadOnly, file_.string() + " can only be read");
        failedWith_ = 0;
        readOnly_ = true;
        return true;
    }
    if (!chooseJournal()) {
        return false;
    }
    const SchemaOutcome prepared = PrepareRecordSchema(db_);
    switch (prepared.result) {
    case SchemaOutcome::Ready:
        return true;
    case SchemaOutcome::Newer:
        return failWith(RecordProblem::NewerVersion,
                        file_.string() + " was written by a newer version of Pondwise");
    case SchemaOutcome::Failed:
        break;
    }
    failWith(ProblemOf(prepared.code, sqlite3_system_errno(db_)),
             "cannot prepare " + file_.string() + ": " + prepared.message);
    failedWith_ = prepared.code;
    return false;
}

bool PracticeStore::chooseJournal() {
    // WAL lets the report read while a game writes, and two programs record side by side. On a
    // network folder, a record made in WAL mode has its -wal replayed as the mode changes: the
    // guard has judged that log already. The change takes the file for itself without asking the
    // busy handler: another program holding the record then is waited for as `open` waits.
    const JournalChoice journal = ChooseJournal(db_, network_);
    switch (journal.result) {
    case JournalChoice::Chosen:
        return true;
    case JournalChoice::OtherMode:
        // A file of this machine that SQLite cannot keep in WAL mode is written with its
        // rollback journal all the same; one on a network folder must not be.
        if (!network_) {
            return true;
        }
        return failWith(RecordProblem::Other, "cannot leave " + journal.mode + " mode in " +
                                                  file_.string() + " on a network folder");
    case JournalChoice::Failed:
        break;
    }
    return fail("cannot use " + file_.string());
}

bool PracticeStore::openForReading(bool throughLog) {
    struct stat status {};
    if (::stat(opened_.c_str(), &status) != 0 || status.st_size == 0) {
        return false; // nothing there to show
    }
    const RecordProblem kind = problemKind_;
    const std::string why = problem_;
    // Through SQLite's locks first, with `throughLog`: reading never writes the record, and a log
    // that another program has open is only read. Where that cannot be (no index file beside the
    // record, and no right to make one), or a log is not to be read, the file as it is on disk.
    std::vector<std::string> names{UnchangingFileUri(opened_)};
    if (throughLog) {
        names.insert(names.begin(), opened_.string());
    }
    for (const std::string& name : names) {
        const int flags =
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            continue;
        }
        sqlite3_extended_result_codes(db_, 1);
        readOnly_ = true;
        const RecordLook look = LookAtRecord(db_, false);
        if (look.code == SQLITE_OK && look.identity == RecordIdentity::Ours &&
            ReadOlderRecordAsCurrent(db_)) {
            failWith(kind, why);
            failedWith_ = 0;
            return true;
        }
        close();
    }
    failWith(kind, why);
    return false;
}

void PracticeStore::setBusyTimeout(int milliseconds) {
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, milliseconds);
    }
}

} // namespace pondwise
