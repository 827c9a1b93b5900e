#include "Bot.h"

#include <array>

namespace pondwise::testing {

Bot::Step Bot::choose() {
    const int roll = std::uniform_int_distribution<int>(0, 99)(generator_);
    if (roll < 40) {
        return Step::Tick;
    }
    if (roll < 55) {
        return Step::Left;
    }
    if (roll < 70) {
        return Step::Right;
    }
    if (roll < 85) {
        return Step::Up;
    }
    return Step::Down;
}

void Bot::play(Step step) {
    // Sometimes a key waits for the next pause, where it lands inside a settling or the sweep.
    if (std::uniform_int_distribution<int>(0, 9)(generator_) == 0) {
        // In the order of the arrow keys' codes: left, up, right, down.
        constexpr std::array<PlayerMove, 4> kArrowOrder{PlayerMove::ShiftLeft, PlayerMove::Turn,
                                                        PlayerMove::ShiftRight,
                                                        PlayerMove::DropOneRow};
        const PlayerMove move = kArrowOrder[static_cast<std::size_t>(
            std::uniform_int_distribution<int>(37, 40)(generator_) - 37)];
        platform_.queueEvent([this, move] { game_.make(move); });
    }
    if (step == Step::Tick) {
        TickAndPassPauses(game_, platform_);
        return;
    }
    // The key steps follow Tick in the order of this table.
    constexpr std::array<PlayerMove, 4> kMoves{PlayerMove::ShiftLeft, PlayerMove::ShiftRight,
                                               PlayerMove::Turn, PlayerMove::DropOneRow};
    game_.make(kMoves[static_cast<std::size_t>(step) - 1]);
    PassPauses(game_, platform_);
}

int Bot::playGame(int problemSet, int maxSteps, const std::function<void()>& afterStep) {
    game_.chooseProblemSet(problemSet);
    for (int steps = 1; steps <= maxSteps; ++steps) {
        play(choose());
        if (afterStep) {
            afterStep();
        }
        if (!game_.state.Running) {
            return steps;
        }
    }
    return -1;
}

} // namespace pondwise::testing
