#pragma once

#include <cstdint>

namespace pondwise {

// Milliseconds on a clock that only goes forward.
using Millis = std::int64_t;

// Everything the rules need from the world outside them. The window implements it for real;
// tests implement it with a virtual clock. None of it waits or runs events: the rules keep their
// pauses as deadlines and are called again when one has passed.
class Platform {
  public:
    virtual ~Platform() = default;

    [[nodiscard]] virtual Millis Now() const = 0;
    // Starts sound `number`, cutting off one that still plays, and returns its length.
    virtual int PlaySound(int number) = 0;
    // A uniformly drawn whole number in [0, bound), bound > 0.
    virtual int Random(int bound) = 0;
    // A game has ended: its problem set and final score go to the leaderboard.
    virtual void GameEnded(int problemSet, std::int32_t score) = 0;
};

} // namespace pondwise
