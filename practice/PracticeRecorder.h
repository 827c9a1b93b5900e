#pragma once

#include "LandingObserver.h"
#include "PracticeStore.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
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
    std::string detail;
    // Where a damaged record was moved during this run.
    std::optional<std::filesystem::path> movedAside;
};

// Keeps the practice record of the games played. The game's thread only takes the time and
// queues what it heard; a thread of the recorder's own opens and checks the file at the first
// event and writes each landing as it comes. A write that fails or a queue that a slow disk has
// let fill up loses that event and the game goes on. A problem is written to the error output
// once when it starts, and once more when recording resumes.
class PracticeRecorder : public LandingObserver {
  public:
    using Clock = std::function<std::int64_t()>;

    // `now` gives milliseconds since 1970; the wall clock unless a test hands in another.
    explicit PracticeRecorder(std::filesystem::path file, Clock now = {});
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

    // Opens and checks the record now, on the recorder's thread, when it is not open yet: the
    // report asks for it before reading.
    void openRecord();
    [[nodiscard]] RecordingState state() const;

    // Called on the recorder's thread each time a game's end has been written, or found that it
    // could not be; set before the first game.
    void setGameWrittenHandler(std::function<void()> onWritten) {
        onGameWritten_ = std::move(onWritten);
    }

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
    void write(PracticeStore& store, const Event& event);
    bool openStore(PracticeStore& store);
    void countDropped();
    // Records how the last write went, and says so when that changes; `lost` counts an event
    // that was not written as dropped.
    void noteOutcome(bool written, const PracticeStore& store, bool lost = true);

    std::filesystem::path file_;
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
    std::thread worker_;
    // Touched by the worker only.
    std::optional<std::int64_t> gameId_;
};

} // namespace pondwise
