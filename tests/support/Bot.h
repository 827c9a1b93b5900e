#pragma once

#include "Game.h"
#include "VirtualPlatform.h"

#include <cstdint>
#include <functional>
#include <random>

namespace pondwise::testing {

// A seeded player: lets the timer tick and presses arrow keys at random, now and then also in
// the middle of a pause.
class Bot {
  public:
    enum class Step { Tick, Left, Right, Up, Down };

    Bot(Game& game, VirtualPlatform& platform, std::uint32_t seed)
        : game_(game), platform_(platform), generator_(seed) {}

    // What the next step will be; `play` carries it out.
    Step choose();
    void play(Step step);

    // Plays one whole game of `problemSet`; `afterStep` runs after every step. Returns the
    // number of steps, or -1 when the game had not ended after `maxSteps`.
    int playGame(int problemSet, int maxSteps, const std::function<void()>& afterStep = {});

  private:
    Game& game_;
    VirtualPlatform& platform_;
    std::mt19937 generator_;
};

} // namespace pondwise::testing
