#pragma once

#include "LandingObserver.h"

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

class PracticeStore;

// Keeps the practice record of the games played. The game's thread only takes the time and
// queues what it heard; a thread of the recorder's own opens the file at the first event and
// writes each landing as it comes. A write that fails or a queue that a slow disk has let fill
// up loses that event, with a line on the error output, and the game goes on.
class PracticeRecorder : public LandingObserver {
  public:
    using Clock = std::function<std::int64_t()>;

    // `now` gives milliseconds since 1970; the wall clock unless a test hands in another.
    explicit PracticeRecorder(std::filesystem::path file, Clock now = {});
    ~PracticeRecorder() override;
    PracticeRecorder(const PracticeRecorder&) = delete;
    PracticeRecorder& operator=(const PracticeRecorder&) = delete;

    void GameStarted(int problemSet, int levelOffset) override;
    void PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) override;
    void GameFinished(std::int32_t score) override;

    // Waits until everything queued so far has been written or dropped.
    void waitUntilWritten();
    // Events dropped so far because the queue was full or a write failed.
    [[nodiscard]] int dropped() const;

    static constexpr std::size_t kQueueLimit = 512;

  private:
    struct Started {
        int problemSet;
        int levelOffset;
    };
    struct Landed {
        std::array<LandedTadpole, 2> tadpoles;
        std::int32_t score;
    };
    struct Finished {
        std::int32_t score;
    };
    struct Event {
        std::int64_t atMs;
        std::variant<Started, Landed, Finished> what;
    };

    void push(Event event);
    void run();
    void write(PracticeStore& store, const Event& event);
    void drop(const std::string& why);

    std::filesystem::path file_;
    Clock now_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Event> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    int dropped_ = 0;
    std::thread worker_;
    // Touched by the worker only.
    std::optional<std::int64_t> gameId_;
    bool reportedOpenFailure_ = false;
};

} // namespace pondwise
