#pragma once

#include "DisplayModel.h"

#include <cstdint>

namespace pondwise {

// Everything the rules need from the world outside them. The window implements it for real;
// tests implement it with a virtual clock.
class Platform {
  public:
    virtual ~Platform() = default;

    // Lets the events that are pending now run (painting, keys, menu choices). Handlers may
    // call back into the rules from here.
    virtual void DoEvents() = 0;
    // Waits; no event is handled meanwhile, though the window may keep painting.
    virtual void Sleep(int milliseconds) = 0;
    // Starts sound `number`, cutting off one that still plays. With `waitForEnd` it returns
    // when the sound has ended.
    virtual void PlaySound(int number, bool waitForEnd) = 0;
    // A uniformly drawn whole number in [0, bound), bound > 0.
    virtual int Random(int bound) = 0;
    // Timer1 was switched or given an interval: a timer that is on counts its interval anew.
    virtual void TimerChanged(const TimerElement& timer) = 0;
    // A game has ended: its problem set and final score go to the leaderboard.
    virtual void GameEnded(int problemSet, std::int32_t score) = 0;
};

} // namespace pondwise
