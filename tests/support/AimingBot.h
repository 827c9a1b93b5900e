#pragma once

#include "Bot.h"
#include "Game.h"
#include "VirtualPlatform.h"

#include <cstdint>

namespace pondwise::testing {

// A seeded player that aims for meetings, so that its games reach the rank marks and the fast
// speed stages that random play never sees. For each new pair it tries every turn and column on
// a scratch copy of the game, and steers the pair to where the landing scores most and leaves
// the board lowest. Once the score has reached `targetScore` it lets every pair fall where it
// enters, so the game comes to its end. Keys now and then wait for a pause, as Bot's do. One
// bot plays one game.
class AimingBot {
  public:
    AimingBot(Game& game, VirtualPlatform& platform, std::uint32_t seed, std::int32_t targetScore)
        : game_(game), hands_(game, platform, seed), generator_(seed), targetScore_(targetScore) {}

    Bot::Step choose();
    void play(Bot::Step step) { hands_.play(step); }

  private:
    // Up presses at the entry cells, then column shifts (negative: to the left).
    struct Plan {
        int turns = 0;
        int shifts = 0;
    };

    Plan bestPlan();
    // The worth of a landing after `plan`, worked out on a scratch copy of the game.
    long long worth(const Plan& plan);

    Game& game_;
    Bot hands_;
    int rowBeforeDrop_ = 0;
    std::mt19937 generator_;
    std::int32_t targetScore_;
    Plan plan_;
    bool planned_ = false;
    bool dropping_ = false;
    int turnsDone_ = 0;
    int shiftsDone_ = 0;
    // Where plans are tried out; its state is overwritten with the game's for each try.
    VirtualPlatform scratchPlatform_;
    Game scratch_{scratchPlatform_};
};

} // namespace pondwise::testing
