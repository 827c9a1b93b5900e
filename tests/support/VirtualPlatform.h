#pragma once

#include "Platform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pondwise::testing {

// The platform under a virtual clock: waits return at once and are recorded, sounds are
// recorded, chance comes from a fixed seed, and queued events are delivered by DoEvents, so a
// key or a menu choice can land in the middle of a pause.
class VirtualPlatform : public Platform {
  public:
    struct SoundCall {
        int number;
        bool waitForEnd;
        std::int64_t at;
    };
    struct Result {
        int problemSet;
        std::int32_t score;
    };

    explicit VirtualPlatform(std::uint32_t seed = 1) : generator_(seed) {}

    void DoEvents() override;
    void Sleep(int milliseconds) override;
    void PlaySound(int number, bool waitForEnd) override;
    int Random(int bound) override;
    void TimerChanged(const TimerElement& timer) override;
    void GameEnded(int problemSet, std::int32_t score) override;

    // Delivered, in order, by the next DoEvents.
    void queueEvent(std::function<void()> event) { queued_.push_back(std::move(event)); }
    // Moves the clock to the next tick of Timer1; false when the timer is off.
    bool advanceToNextTick();

    // Length of each sound, for the waits that last until a sound has ended.
    static int soundLengthMs(int number);

    std::int64_t now = 0;
    TimerElement timer{};
    std::int64_t nextTickAt = 0;
    std::vector<int> sleeps;
    std::vector<SoundCall> sounds;
    std::vector<Result> results;
    int doEventsCalls = 0;
    int timerChanges = 0;
    // Called at every DoEvents and Sleep, before anything else happens there.
    std::function<void()> onPause;
    // Starting a sound also delivers the queued events, as some sound libraries do by running
    // the event loop where they should not.
    bool soundRunsEvents = false;
    // Called at every DoEvents, Sleep, sound and result, in the order the rules make them,
    // with a short name of the call ("DoEvents", "Sleep 500", "Sound 104", "Sound 106 to its
    // end", "Result 3 470"), before the call has any effect.
    std::function<void(const std::string&)> onCall;
    // Draws handed out before the seeded generator is asked, each taken once.
    std::deque<int> scriptedDraws;

  private:
    void deliverPending();

    std::mt19937 generator_;
    std::deque<std::function<void()>> queued_;
};

} // namespace pondwise::testing
