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
        const int key = std::uniform_int_distribution<int>(kKeyLeft, kKeyDown)(generator_);
        platform_.queueEvent([this, key] { game_.Form_KeyDown(key, 0); });
    }
    if (step == Step::Tick) {
        if (platform_.advanceToNextTick()) {
            game_.Timer1_Timer();
        }
        return;
    }
    // The key steps follow Tick in the order of this table.
    constexpr std::array<int, 4> kKeys{kKeyLeft, kKeyRight, kKeyUp, kKeyDown};
    game_.Form_KeyDown(kKeys[static_cast<std::size_t>(step) - 1], 0);
}

int Bot::playGame(int problemSet, int maxSteps, const std::function<void()>& afterStep) {
    game_.b1_Click(problemSet);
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
