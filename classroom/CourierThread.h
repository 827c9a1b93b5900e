#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pondwise {

// A thread of its own that runs a round of work now and then: at once when started, then
// `round` apart while the last round found the server answering, and after a wait that doubles
// from `firstRetry` up to `longestRetry` while it does not; at once whenever it is hurried. A
// round never runs on the caller's thread, so nothing the caller does waits on the network.
class CourierThread {
  public:
    struct Timing {
        std::chrono::seconds round;
        std::chrono::seconds firstRetry;
        std::chrono::seconds longestRetry;
    };
    // `work` runs one round and says whether the server answered it (or has not been tried).
    CourierThread(std::function<bool()> work, Timing timing);
    // Stops the thread, waiting for a round under way to end.
    ~CourierThread();
    CourierThread(const CourierThread&) = delete;
    CourierThread& operator=(const CourierThread&) = delete;

    // Starts the thread, once.
    void start();
    // The next round now rather than at its time.
    void hurry();
    void stop();

  private:
    void run();

    std::function<bool()> work_;
    Timing timing_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool soon_ = false;
    std::thread thread_;
};

} // namespace pondwise
