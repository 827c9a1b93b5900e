#include "AimingBot.h"

#include <algorithm>
#include <cstdlib>

namespace pondwise::testing {

namespace {
bool AtTheEntry(const GameState& s) {
    return s.PairX == std::array<std::int16_t, 2>{2, 3} &&
           s.PairY == std::array<std::int16_t, 2>{0, 0};
}

// Grows with the square of each column's height, so one tall column costs more than two low
// ones.
long long HeightPenalty(const GameState& s) {
    long long penalty = 0;
    for (int x = 0; x < s.Cols; ++x) {
        int height = 0;
        for (int y = 0; y < s.Rows; ++y) {
            if (!s.isEmpty(x, y)) {
                height = s.Rows - y;
                break;
            }
        }
        // The entry columns fill the board's way out: keep them lowest.
        const int weight = x == 2 || x == 3 ? 3 : 1;
        penalty += weight * height * height;
    }
    return penalty;
}
} // namespace

Bot::Step AimingBot::choose() {
    const GameState& s = game_.state;
    if (!s.Running) {
        return Bot::Step::Tick;
    }
    // A drop step that leaves a pair at the entry cells, or higher than the pair stood before,
    // has landed the last one: a key kept from its pauses may already have moved the new one.
    if (dropping_ && (AtTheEntry(s) || std::max(s.PairY[0], s.PairY[1]) < rowBeforeDrop_)) {
        planned_ = false;
    }
    if (!planned_) {
        plan_ = s.Score < targetScore_ ? bestPlan() : Plan{};
        planned_ = true;
        dropping_ = false;
        turnsDone_ = 0;
        shiftsDone_ = 0;
    }
    if (turnsDone_ < plan_.turns) {
        ++turnsDone_;
        return Bot::Step::Up;
    }
    if (shiftsDone_ < std::abs(plan_.shifts)) {
        ++shiftsDone_;
        return plan_.shifts < 0 ? Bot::Step::Left : Bot::Step::Right;
    }
    // On its way down the pair falls by the timer or by the Down key, as a player lets it.
    dropping_ = true;
    rowBeforeDrop_ = std::max(s.PairY[0], s.PairY[1]);
    return std::uniform_int_distribution<int>(0, 1)(generator_) == 0 ? Bot::Step::Tick
                                                                     : Bot::Step::Down;
}

AimingBot::Plan AimingBot::bestPlan() {
    Plan best;
    long long bestWorth = 0;
    bool found = false;
    for (int turns = 0; turns < 4; ++turns) {
        for (int shifts = -2; shifts <= 3; ++shifts) {
            const Plan plan{turns, shifts};
            const long long w = worth(plan);
            if (!found || w > bestWorth) {
                best = plan;
                bestWorth = w;
                found = true;
            }
        }
    }
    return best;
}

long long AimingBot::worth(const Plan& plan) {
    Game& scratch = scratch_;
    scratch.state = game_.state;
    scratch.view = game_.view;
    scratchPlatform_.pauses.clear();
    scratchPlatform_.sounds.clear();
    scratchPlatform_.results.clear();
    for (int i = 0; i < plan.turns; ++i) {
        scratch.turn();
    }
    for (int i = 0; i < std::abs(plan.shifts); ++i) {
        scratch.make(plan.shifts < 0 ? PlayerMove::ShiftLeft : PlayerMove::ShiftRight);
    }
    // Down until the pair has settled and the next one stands at the entry.
    for (int drop = 0; drop <= scratch.state.Rows && scratch.state.Running; ++drop) {
        scratch.dropOneRow();
        PassPauses(scratch, scratchPlatform_);
        if (scratch.state.PairY == std::array<std::int16_t, 2>{0, 0}) {
            break;
        }
    }
    if (!scratch.state.Running || !scratch.state.isEmpty(2, 0) || !scratch.state.isEmpty(3, 0)) {
        return -1000000;
    }
    const long long gain = scratch.state.Score - game_.state.Score;
    return gain * 10 - HeightPenalty(scratch.state);
}

} // namespace pondwise::testing
