/*
 * Carries what the game reports into the practice record without making the game's thread wait for
 * the disk. Each observer call stamps an event and pushes it; one worker thread, started by the
 * first push, takes events in order and hands them to write. The mutex guards the queue, the flags
 * and the drop count, while the store and gameId_ are used by the worker alone, without it.
 */
#include "PracticeRecorder.h"

#include "PracticeStore.h"

#include <chrono>
#include <iostream>

namespace pondwise {
namespace {

std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Another program recording into the same file holds it only for one landing's writes.
constexpr int kBusyTimeoutMs = 1000;

} // namespace

PracticeRecorder::PracticeRecorder(std::filesystem::path file, Clock now)
    : file_(std::move(file)), now_(now ? std::move(now) : Clock(WallClockMs)) {}

// Events still queued are written before this returns, because run leaves its loop only on an
// empty queue. With no event ever pushed there is no thread to join.
PracticeRecorder::~PracticeRecorder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void PracticeRecorder::GameStarted(int problemSet, int levelOffset) {
    // The time is taken here, on the caller's thread, so a wait in the queue does not shift it.
    push(Event{now_(), Started{problemSet, levelOffset}});
}

void PracticeRecorder::PairLanded(const std::array<LandedTadpole, 2>& tadpoles,
                                  std::int32_t score) {
    push(Event{now_(), Landed{tadpoles, score}});
}

void PracticeRecorder::GameFinished(std::int32_t score) {
    push(Event{now_(), Finished{score}});
}

void PracticeRecorder::push(Event event) {
    {
        const std::lock_guard lock(mutex_);
        // With 512 events waiting the next one is refused, so a stuck disk can neither block the
        // game nor grow the queue further.
        if (queue_.size() >= kQueueLimit) {
            ++dropped_;
            std::cerr << "pondwise: practice record: the disk is slow, a landing was not kept\n";
            return;
        }
        queue_.push_back(std::move(event));
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

void PracticeRecorder::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last event may be taken out but not yet stored.
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

int PracticeRecorder::dropped() const {
    const std::lock_guard lock(mutex_);
    return dropped_;
}

// Takes the mutex itself, so it must be called without it.
void PracticeRecorder::drop(const std::string& why) {
    {
        const std::lock_guard lock(mutex_);
        ++dropped_;
    }
    std::cerr << "pondwise: practice record: " << why << "\n";
}

void PracticeRecorder::run() {
    PracticeStore store(file_);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Empty after the wait means stopping_ is set.
        if (queue_.empty()) {
            return;
        }
        Event event = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Released during the write so the game can go on pushing; write and drop also lock it
        // themselves.
        lock.unlock();
        write(store, event);
        lock.lock();
        writing_ = false;
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
}

void PracticeRecorder::write(PracticeStore& store, const Event& event) {
    if (!store.isOpen()) {
        if (!store.open(kBusyTimeoutMs)) {
            // Said once; the game goes on unrecorded and the report says why.
            if (!reportedOpenFailure_) {
                reportedOpenFailure_ = true;
                std::cerr << "pondwise: practice record: " << store.problem() << "\n";
            }
            const std::lock_guard lock(mutex_);
            ++dropped_;
            return;
        }
        // Replaces the 200 ms that opening the file sets.
        store.setBusyTimeout(kBusyTimeoutMs);
        if (store.movedAside()) {
            std::cerr << "pondwise: practice record: a damaged record was moved to "
                      << store.movedAside()->string() << "\n";
        }
    }
    if (const auto* started = std::get_if<Started>(&event.what)) {
        gameId_ = store.addGame(started->problemSet, started->levelOffset, event.atMs);
        if (!gameId_) {
            drop(store.problem() + "; this game is not kept");
        }
    } else if (const auto* landed = std::get_if<Landed>(&event.what)) {
        // Counted but not printed, so one game that could not be added does not bring a message
        // per landing.
        if (!gameId_) {
            const std::lock_guard lock(mutex_);
            ++dropped_;
        } else if (!store.addLanding(*gameId_, landed->tadpoles, landed->score, event.atMs)) {
            drop(store.problem());
        }
    } else if (const auto* finished = std::get_if<Finished>(&event.what)) {
        if (gameId_ && !store.finishGame(*gameId_, finished->score, event.atMs)) {
            drop(store.problem());
        }
        // Cleared even when the write failed, so a later landing cannot join a game that has
        // ended.
        gameId_.reset();
    }
}

} // namespace pondwise
