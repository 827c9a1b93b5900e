/*
 * Records games without making the game wait for the disk. Each event is stamped and queued on the
 * caller's thread, and a single worker writes it in turn to the local store or, when there is one,
 * the shared record; finished games also lead to backups of the local file. mutex_ guards the
 * queue and the reported state, storeMutex_ the open record, and backupMutex_ the backups and
 * restoring. Where they are held together they are taken in the order backupMutex_, storeMutex_,
 * mutex_; another order could deadlock.
 */
#include "PracticeRecorder.h"

#include "PracticeStore.h"
#include "RecordLock.h"
#include "WallClock.h"

#include <algorithm>
#include <iostream>
#include <sqlite3.h>

namespace pondwise {
namespace {

// Another program recording into the same file holds it only for one landing's writes.
constexpr int kBusyTimeoutMs = 1000;

} // namespace

PracticeRecorder::PracticeRecorder(std::filesystem::path file, Clock now,
                                   std::unique_ptr<SharedRecord> shared)
    : now_(now ? std::move(now) : Clock(WallClockMs)), store_(file), shared_(std::move(shared)) {
    // The path is moved only here, after store_ has been built from it. With a shared record, the
    // state names that record's local file instead.
    state_.file = shared_ ? std::filesystem::path(shared_->localFile()) : std::move(file);
    if (shared_) {
        shared_->setSharedStateHandler([this] { stateChanged(); });
    }
}

// The shared record's handler is cleared first, so that it no longer calls into an object being
// destroyed. The worker then writes what is still queued before it ends, and is there to join only
// if an event was ever pushed.
PracticeRecorder::~PracticeRecorder() {
    if (shared_) {
        shared_->setSharedStateHandler({});
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Takes effect with the next game: each start carries its child along in the event, so a running
// game keeps the child it began with.
void PracticeRecorder::setChild(std::int64_t child) {
    const std::lock_guard lock(mutex_);
    child_ = child;
}

void PracticeRecorder::GameStarted(int problemSet, int levelOffset) {
    std::int64_t child = 0;
    {
        const std::lock_guard lock(mutex_);
        child = child_;
    }
    // The time is taken as the event happens, since the worker may write it noticeably later.
    push(Event{now_(), Started{problemSet, levelOffset, child}});
}

void PracticeRecorder::PairLanded(const std::array<LandedTadpole, 2>& tadpoles,
                                  std::int32_t score) {
    push(Event{now_(), Landed{tadpoles, score}});
}

void PracticeRecorder::GameFinished(std::int32_t score) {
    push(Event{now_(), Finished{score}});
}

// Queued like any event, so landings pushed earlier are still written to their game. The time is 0
// because nothing reads it.
void PracticeRecorder::forgetRunningGame() {
    push(Event{0, Forget{}});
}

void PracticeRecorder::openRecord() {
    push(Event{0, Open{}});
}

RecordingState PracticeRecorder::state() const {
    RecordingState state;
    {
        const std::lock_guard lock(mutex_);
        state = state_;
    }
    // Asked after mutex_ is released, so the recorder's lock is not held during a call into the
    // shared record.
    if (shared_) {
        state.shared = shared_->sharedState();
    }
    return state;
}

RecordAccess& PracticeRecorder::record() {
    if (shared_) {
        return *shared_;
    }
    return store_;
}

bool PracticeRecorder::recordOpen() const {
    return shared_ ? sharedOpen_ : store_.isOpen();
}

RecordProblem PracticeRecorder::problemNow() const {
    return shared_ ? RecordProblem::Other : store_.problemKind();
}

std::string PracticeRecorder::problemDetail() const {
    return shared_ ? shared_->problem() : store_.problem();
}

// The handler may run on the worker's thread and while the record's lock is held, so it should
// only read state() or pass the news on. Waiting there for the recorder's writes would never end.
void PracticeRecorder::setStateHandler(std::function<void()> onChanged) {
    onStateChanged_.set(std::move(onChanged));
}

void PracticeRecorder::stateChanged() {
    onStateChanged_.tell();
}

// The recorder's writes wait while `use` runs, so it should be short. When the record is not open,
// this waits for the worker to open it and so must not be called on the worker's own thread.
bool PracticeRecorder::withStore(const std::function<void(RecordAccess&)>& use) {
    {
        const std::lock_guard lock(storeMutex_);
        if (recordOpen()) {
            use(record());
            return true;
        }
    }
    // Opened on the recorder's thread, in turn with what it writes; tried again at each use,
    // as a record that could not be read may be readable later.
    openRecord();
    waitUntilWritten();
    // The lock was free during the wait because the worker needs it to open the record. Whether
    // that worked is known only now, hence the second check.
    const std::lock_guard lock(storeMutex_);
    if (!recordOpen()) {
        return false;
    }
    use(record());
    return true;
}

void PracticeRecorder::push(Event event) {
    {
        const std::lock_guard lock(mutex_);
        // A full queue refuses the new event rather than hold up the game; those already queued
        // keep their order.
        if (queue_.size() >= kQueueLimit) {
            ++dropped_;
            std::cerr << "pondwise: practice record: the disk is slow, a landing was not kept\n";
            return;
        }
        queue_.push_back(std::move(event));
        // The thread starts with the first event, so a recorder that is never used has none.
        // Starting it under the lock keeps two callers from both doing so.
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

void PracticeRecorder::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last event leaves it before it is written, and writing_
    // covers that gap.
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

int PracticeRecorder::dropped() const {
    const std::lock_guard lock(mutex_);
    return dropped_;
}

void PracticeRecorder::countDropped() {
    const std::lock_guard lock(mutex_);
    ++dropped_;
}

// Called with the record's lock held, as it reads the problem from the record. `lost` tells
// whether a failure cost something of a game, which opening alone does not. Three lost landings in
// a row with the same problem add 3 to dropped_, but only the first writes to the log and calls
// the handler.
void PracticeRecorder::noteOutcome(bool written, bool lost) {
    const RecordProblem now = written ? RecordProblem::None : problemNow();
    std::string detail = written ? std::string{} : problemDetail();
    const std::filesystem::path problemFile =
        written || shared_ ? std::filesystem::path{} : store_.problemFile();
    RecordProblem before{};
    bool firstCheck = false;
    {
        const std::lock_guard lock(mutex_);
        before = state_.problem;
        firstCheck = !state_.checked;
        state_.checked = true;
        state_.problem = now;
        state_.detail = detail;
        state_.problemFile = problemFile;
        if (!written && lost) {
            ++dropped_;
        }
    }
    // A full disk or a record that refuses every write would otherwise fill the log with a
    // line per landing.
    if (now == before && !firstCheck) {
        return;
    }
    // The very first check reaches this point even with nothing changed: the handler hears of it,
    // but the log does not.
    if (now != before) {
        if (now == RecordProblem::None) {
            std::cerr << "pondwise: practice record: recording again\n";
        } else {
            std::cerr << "pondwise: practice record: games are not being kept: " << detail << "\n";
        }
    }
    stateChanged();
}

void PracticeRecorder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Woken with nothing queued means the recorder is stopping. While events remain they are
        // written first, even after stopping_ is set.
        if (queue_.empty()) {
            return;
        }
        Event event = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock as the removal, so that no waiter sees an empty queue before the
        // write has begun.
        writing_ = true;
        // Released during the write, so that the game can go on pushing events while the disk is
        // slow.
        lock.unlock();
        write(event);
        lock.lock();
        writing_ = false;
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
}

bool PracticeRecorder::openStore() {
    if (shared_) {
        sharedOpen_ = shared_->open();
        return sharedOpen_;
    }
    const bool opened = store_.open(kBusyTimeoutMs, RecordCheck::Full);
    // Said whether or not the opening succeeded, since the file has been moved in either case.
    if (store_.movedAside()) {
        std::cerr << "pondwise: practice record: "
                  << (store_.asideReason() == AsideReason::ForeignLog
                          ? "a log that was not the record's own was moved, with a copy of the "
                            "record, to "
                          : "a damaged record was moved to ")
                  << store_.movedAside()->string() << "\n";
        const Recovery& recovered = store_.recovery();
        if (recovered.source != Recovery::Nothing) {
            std::cerr << "pondwise: practice record: recovered " << recovered.games << " of "
                      << recovered.gamesKnown << " games from "
                      << (recovered.source == Recovery::BackupAndRows
                              ? "the newest backup and the readable rows"
                              : "the readable rows")
                      << "\n";
        }
        {
            const std::lock_guard lock(mutex_);
            state_.movedAside = store_.movedAside();
            state_.asideReason = store_.asideReason();
            state_.recovery = store_.recovery();
        }
        stateChanged();
    }
    if (opened) {
        store_.setBusyTimeout(kBusyTimeoutMs);
    }
    return opened;
}

// Runs on the worker's thread alone, so gameId_, used nowhere else, needs no lock. It ties
// landings and the finish to the game last started.
void PracticeRecorder::write(const Event& event) {
    if (std::holds_alternative<Forget>(event.what)) {
        gameId_.reset();
        return;
    }
    bool gameWritten = false;
    {
        const std::lock_guard use(storeMutex_);
        const bool onlyOpen = std::holds_alternative<Open>(event.what);
        // A record opened only for reading is tried again for writing as each game starts: the
        // disk may have room again, or the parent may have given the right to write.
        if (!shared_ && std::holds_alternative<Started>(event.what) && store_.isOpen() &&
            !store_.canWrite()) {
            // Closed, it counts as not open below and goes through the whole opening again.
            store_.close();
        }
        const bool opening = !recordOpen();
        // A failed opening counts as a loss only for an event that belongs to a game, not for a
        // mere request to open.
        if (opening && !openStore()) {
            // Tried again at the next event: the game goes on unrecorded and the report says
            // why.
            noteOutcome(false, !onlyOpen);
            return;
        }
        if (onlyOpen) {
            if (opening) {
                // A record that opened only for reading keeps nothing: known before the first
                // game.
                noteOutcome(shared_ || store_.problemKind() == RecordProblem::None, false);
            }
            return;
        }
        if (const auto* started = std::get_if<Started>(&event.what)) {
            // Without an id, the landings that follow are counted as dropped and the finish writes
            // nothing.
            gameId_ = record().addGame(started->problemSet, started->levelOffset, event.atMs,
                                       started->child);
            noteOutcome(gameId_.has_value());
        } else if (const auto* landed = std::get_if<Landed>(&event.what)) {
            if (!gameId_) {
                // Its game could not be stored: the landing is lost with it, already said.
                countDropped();
            } else {
                noteOutcome(
                    record().addLanding(*gameId_, landed->tadpoles, landed->score, event.atMs));
            }
        } else if (const auto* finished = std::get_if<Finished>(&event.what)) {
            if (gameId_) {
                noteOutcome(record().finishGame(*gameId_, finished->score, event.atMs));
            }
            gameId_.reset();
            gameWritten = true;
        }
    }
    // Called once the record's lock is free, so it may read the game just written. The worker
    // still counts as writing here, so waiting for the writes to end would never return.
    if (gameWritten && onGameWritten_) {
        onGameWritten_();
    }
    if (gameWritten) {
        backUpIfDue(event.atMs);
    }
}

std::filesystem::path PracticeRecorder::recordFile() const {
    return ResolveRecordFolder(store_.file());
}

void PracticeRecorder::backUpIfDue(std::int64_t nowMs) {
    if (shared_) {
        return; // a class's record is kept by its server
    }
    {
        // This lock is given back before backupMutex_ is taken. restore() takes the two the other
        // way round, and holding both here could leave each thread waiting for the other.
        const std::lock_guard use(storeMutex_);
        if (!store_.canWrite()) {
            return;
        }
    }
    const std::lock_guard backing(backupMutex_);
    const std::filesystem::path record = recordFile();
    if (!lastBackupMs_) {
        // From the names alone: a run that starts makes no backup for a record backed up lately.
        lastBackupMs_ = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(BackupFolder(record), error)) {
            // A name that gives no time counts as 0, so with no backups at all the first finished
            // game makes one.
            lastBackupMs_ = std::max(*lastBackupMs_, BackupTime(entry.path()).value_or(0));
        }
    }
    // With the last backup at time T, a game ending before T + kEveryMs makes none, and one ending
    // at that moment or later does. A time before T means the clock was set back; a backup is made
    // then too, rather than none until the clock has caught up.
    if (nowMs - *lastBackupMs_ < BackupRotation::kEveryMs && nowMs >= *lastBackupMs_) {
        return;
    }
    std::string error;
    // The record read through a connection of its own while the recorder's stays open: the
    // game's thread never waits for it.
    if (CopyRecordTo(record, NewBackupName(record, nowMs), error)) {
        // Moved along only on success, so a failed backup is tried again after the next finished
        // game. The failure is logged once until a backup works again.
        lastBackupMs_ = nowMs;
        backupFailureSaid_ = false;
        RotateBackups(record, nowMs);
    } else if (!backupFailureSaid_) {
        backupFailureSaid_ = true;
        std::cerr << "pondwise: practice record: no backup was made: " << error << "\n";
    }
}

std::vector<RecordCopyInfo> PracticeRecorder::backups() const {
    const std::lock_guard backing(backupMutex_);
    return SoundBackups(recordFile());
}

bool PracticeRecorder::backUpTo(const std::filesystem::path& target, std::string& error) {
    // Events already queued are written first, so the copy includes them.
    waitUntilWritten();
    const std::lock_guard backing(backupMutex_);
    return CopyRecordTo(recordFile(), target, error);
}

PracticeRecorder::RestoreOutcome PracticeRecorder::restore(const std::filesystem::path& source) {
    // Its game goes on in the old record's numbering: the rest of it is not kept.
    forgetRunningGame();
    waitUntilWritten();
    const std::lock_guard backing(backupMutex_);
    RestoreOutcome outcome;
    if (shared_) {
        outcome.detail = "a class's record is restored on its server";
        return outcome;
    }
    std::string why;
    // Checked while the current record is still open and untouched, so a wrong choice of file
    // changes nothing.
    if (!ReadSoundRecord(source, &why)) {
        outcome.result = RestoreOutcome::NotARecord;
        outcome.detail = source.string() + " is not a sound practice record: " + why;
        return outcome;
    }
    const std::lock_guard use(storeMutex_);
    // An open connection would go on using the old file after another has taken its place.
    store_.close();
    outcome = replaceRecord(source, now_());
    // Opened again whatever the outcome: after a failed restore, recording goes on in whatever
    // record is there.
    const bool opened = store_.open(kBusyTimeoutMs, RecordCheck::Full);
    if (opened) {
        store_.setBusyTimeout(kBusyTimeoutMs);
    }
    {
        const std::lock_guard lock(mutex_);
        // Notes about an earlier damaged record no longer describe the one now open.
        state_.movedAside.reset();
        state_.recovery = Recovery{};
    }
    std::cerr << "pondwise: practice record: "
              << (outcome.result == RestoreOutcome::Restored ? "restored from " : "not restored: ")
              << (outcome.result == RestoreOutcome::Restored ? source.string() : outcome.detail)
              << "\n";
    noteOutcome(opened && store_.problemKind() == RecordProblem::None, false);
    stateChanged();
    return outcome;
}

// Expects the store closed and its lock held. The old record is kept first, the new one is written
// in full under another name, and only then do they change places, so a failure while copying
// leaves the old record where it was unless it had to be moved aside.
PracticeRecorder::RestoreOutcome
PracticeRecorder::replaceRecord(const std::filesystem::path& source, std::int64_t nowMs) {
    RestoreOutcome outcome;
    const std::filesystem::path record = recordFile();
    // As any opening: no other copy of the game judges or opens the files meanwhile.
    const RecordLock lock(record, 5000);
    if (!lock.held() || OtherProgramHasRecordOpen(record)) {
        outcome.result = RestoreOutcome::InUse;
        outcome.detail = "another program has " + record.string() + " open";
        return outcome;
    }
    std::error_code error;
    // Looks at the name itself without following a link, so a link whose target is gone counts as
    // a record too.
    if (std::filesystem::exists(std::filesystem::symlink_status(record))) {
        const std::filesystem::path kept = NewBackupName(record, nowMs, "before-restore");
        std::string why;
        if (CopyRecordTo(record, kept, why)) {
            outcome.keptAs = kept;
        } else if (ReadSoundRecord(record)) {
            outcome.detail = why; // sound, but no room for its copy: it stays
            return outcome;
        } else if (const auto aside = MoveRecordAside(record, why)) {
            outcome.keptAs = aside; // what cannot be copied is kept as it is
        } else {
            outcome.detail = why;
            return outcome;
        }
    }
    sqlite3* from = nullptr;
    // Written beside the record, so that the rename below stays within one folder and replaces the
    // old file in a single step.
    const std::filesystem::path restoring = WithSuffix(record, ".restoring");
    std::string why;
    const bool written =
        sqlite3_open_v2(UnchangingFileUri(source).c_str(), &from,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        WriteWholeCopy(from, restoring, why);
    // SQLite may hand out a connection even when opening fails, and it must be closed all the
    // same; closing a null one does nothing.
    sqlite3_close_v2(from);
    if (!written) {
        outcome.detail = why;
        return outcome;
    }
    // The old record's side files belong to it, kept above: none is ever read into the new one.
    for (const char* suffix : kSideFiles) {
        // Done before the rename, so the new record never lies beside the old one's log, which
        // SQLite could take for its own.
        std::filesystem::remove(WithSuffix(record, suffix), error);
    }
    std::filesystem::rename(restoring, record, error);
    if (error) {
        outcome.detail = "cannot put the copy in place: " + error.message();
        std::filesystem::remove(restoring, error);
        return outcome;
    }
    outcome.result = RestoreOutcome::Restored;
    return outcome;
}

} // namespace pondwise
