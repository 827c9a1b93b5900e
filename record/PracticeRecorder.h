#pragma once

#include "ChangeCallback.h"
#include "LandingObserver.h"
#include "PracticeStore.h"
#include "RecordBackups.h"
#include "SharedRecord.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace pondwise {

// What this run of the game knows of its record, for the report.
struct RecordingState {
    // The recorder has opened and checked the record, or found that it cannot.
    bool checked = false;
    // Why this run's games are not being kept now; None while they are.
    RecordProblem problem = RecordProblem::None;
    // SQLite's words for it, for the error output: English, whatever the language shown.
    std::string detail;
    // The file the problem is about, when it is not the record itself (a link beside it).
    std::filesystem::path problemFile;
    // The record's file, as the game was given it.
    std::filesystem::path file;
    // Where the record, or a log that was not its own, was moved during this run, and why.
    std::optional<std::filesystem::path> movedAside;
    AsideReason asideReason = AsideReason::Damaged;
    // What was recovered of a record moved aside.
    Recovery recovery;
    // How the class's server stands, when the record is kept there.
    std::optional<SharedRecordState> shared;
};

// The one owner of the practice record in a run of the game. The game's thread only takes the
// time and queues what it heard; a thread of the recorder's own opens and checks the file once
// and writes each landing as it comes. A write that fails or a queue that a slow disk has let
// fill up loses that event and the game goes on. A problem is written to the error output once
// when it starts, and once more when recording resumes. The children, the drill and the report
// read and change the record only through `withStore`, never opening the file themselves, so
// what the check found (a record moved aside, one that can only be read) holds for all of them.
class PracticeRecorder : public LandingObserver {
  public:
    using Clock = std::function<std::int64_t()>;

    // `now` gives milliseconds since 1970; the wall clock unless a test hands in another. With
    // `shared`, the games go to a class's record instead of the file.
    explicit PracticeRecorder(std::filesystem::path file, Clock now = {},
                              std::unique_ptr<SharedRecord> shared = nullptr);
    ~PracticeRecorder() override;
    PracticeRecorder(const PracticeRecorder&) = delete;
    PracticeRecorder& operator=(const PracticeRecorder&) = delete;

    // The child whose games start from now on; a game already running stays with its child.
    // Until told, a game goes to the child the record has chosen.
    void setChild(std::int64_t child);

    void GameStarted(int problemSet, int levelOffset) override;
    // The running game's record is gone (its child was deleted): its landings are not kept.
    void forgetRunningGame();
    void PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) override;
    void GameFinished(std::int32_t score) override;

    // Opens and checks the record now, on the recorder's thread, when it is not open yet.
    void openRecord();
    [[nodiscard]] RecordingState state() const;
    // Called on the recorder's thread whenever `state()` changes; empty to stop.
    void setStateHandler(std::function<void()> onChanged);

    // Runs `use` with the open record, between the recorder's own writes; opens and checks it
    // first when that has not been done, waiting for it. False, without running `use`, when
    // the record cannot be opened. `use` must not call back into `withStore`.
    bool withStore(const std::function<void(RecordAccess&)>& use);

    // Called on the recorder's thread each time a game's end has been written, or found that it
    // could not be; set before the first game.
    void setGameWrittenHandler(std::function<void()> onWritten) {
        onGameWritten_ = std::move(onWritten);
    }

    // The record's sound automatic backups, newest first, for a parent to choose from.
    [[nodiscard]] std::vector<RecordCopyInfo> backups() const;
    // Writes a whole, checked copy of the record to `target`, a file the parent chose.
    bool backUpTo(const std::filesystem::path& target, std::string& error);

    struct RestoreOutcome {
        enum Result {
            Restored,
            // The file chosen is not a sound practice record: nothing was changed.
            NotARecord,
            // Another copy of the game has the record open: nothing was changed.
            InUse,
            // The record as it stood could not be kept first, or the copy could not be
            // written: nothing was changed.
            Failed,
        } result = Failed;
        // Where the record as it stood was kept, so that the restore can be undone.
        std::optional<std::filesystem::path> keptAs;
        // For the error output, in English.
        std::string detail;
    };
    // Replaces the record with the sound record in `source`, keeping the record as it stood as
    // a backup first; a game running now is kept no further. Waits for what is queued.
    RestoreOutcome restore(const std::filesystem::path& source);

    // Waits until everything queued so far has been written or dropped.
    void waitUntilWritten();
    // Events dropped so far because the queue was full or a write failed.
    [[nodiscard]] int dropped() const;

    static constexpr std::size_t kQueueLimit = 512;

  private:
    struct Started {
        int problemSet;
        int levelOffset;
        std::int64_t child;
    };
    struct Landed {
        std::array<LandedTadpole, 2> tadpoles;
        std::int32_t score;
    };
    struct Finished {
        std::int32_t score;
    };
    struct Open {};
    struct Forget {};
    struct Event {
        std::int64_t atMs;
        std::variant<Started, Landed, Finished, Open, Forget> what;
    };

    void push(Event event);
    void run();
    void write(const Event& event);
    bool openStore();
    // The record's file with its folder's links followed.
    [[nodiscard]] std::filesystem::path recordFile() const;
    // After a game's end: a backup when the last is older than the rotation's interval.
    void backUpIfDue(std::int64_t nowMs);
    RestoreOutcome replaceRecord(const std::filesystem::path& source, std::int64_t nowMs);
    // The record in use: the class's when there is one, else the file.
    RecordAccess& record();
    [[nodiscard]] bool recordOpen() const;
    [[nodiscard]] RecordProblem problemNow() const;
    [[nodiscard]] std::string problemDetail() const;
    void stateChanged();
    void countDropped();
    // Records how the last write went, and says so when that changes; `lost` counts an event
    // that was not written as dropped.
    void noteOutcome(bool written, bool lost = true);

    Clock now_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Event> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    int dropped_ = 0;
    RecordingState state_;
    std::int64_t child_ = 0;
    std::function<void()> onGameWritten_;
    ChangeCallback onStateChanged_;
    // The record, used by the worker and by `withStore`, one at a time.
    std::mutex storeMutex_;
    PracticeStore store_;
    std::unique_ptr<SharedRecord> shared_;
    bool sharedOpen_ = false;
    std::thread worker_;
    // Touched by the worker only.
    std::optional<std::int64_t> gameId_;
    // Held while a backup or a restore reads or replaces the record's file; taken before
    // `storeMutex_` when both are.
    mutable std::mutex backupMutex_;
    std::optional<std::int64_t> lastBackupMs_;
    bool backupFailureSaid_ = false;
};

} // namespace pondwise
