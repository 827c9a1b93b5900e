/*
 * Runs the given work on one background thread until stop(). The flags stopping_ and soon_ carry
 * the callers' wishes to run() under mutex_, and wake_ cuts its wait short. stop() is final:
 * start() makes no thread after it.
 */
#include "CourierThread.h"

#include <algorithm>

namespace pondwise {

CourierThread::CourierThread(std::function<bool()> work, Timing timing)
    : work_(std::move(work)), timing_(timing) {}

CourierThread::~CourierThread() {
    stop();
}

void CourierThread::start() {
    const std::lock_guard lock(mutex_);
    if (!thread_.joinable() && !stopping_) {
        thread_ = std::thread([this] { run(); });
    }
}

void CourierThread::hurry() {
    {
        const std::lock_guard lock(mutex_);
        soon_ = true;
    }
    wake_.notify_all();
}

void CourierThread::stop() {
    std::thread running;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // Moved out so that the join happens without the lock, which run() needs to see stopping_
        // and end.
        running = std::move(thread_);
    }
    wake_.notify_all();
    if (running.joinable()) {
        running.join();
    }
}

void CourierThread::run() {
    auto retry = timing_.firstRetry;
    // The first round at once: what it reads is there before the windows ask for it.
    bool answering = true;
    bool first = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!first) {
            wake_.wait_for(lock, answering ? timing_.round : retry,
                           [this] { return stopping_ || soon_; });
        }
        first = false;
        if (stopping_) {
            return;
        }
        // Cleared before the round, so that a hurry() during it brings another straight after.
        soon_ = false;
        lock.unlock();
        answering = work_();
        retry = answering ? timing_.firstRetry : std::min(retry * 2, timing_.longestRetry);
        lock.lock();
    }
}

} // namespace pondwise
