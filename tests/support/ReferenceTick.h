#pragma once

#include "GameState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pondwise::testing {

// A second, deliberately plain working of one game tick, used to check the rules: columns as
// lists of texts, meetings as sets of cells, removal as erasing from a column.
struct TickOutcome {
    bool gameOver = false;
    bool settled = false;
    std::array<std::array<std::string, GameState::kRows>, GameState::kCols> board{};
    std::int32_t score = 0;
    std::int32_t chain = 0;
    std::int16_t rank = 0;
    int interval = 0; // the tick interval after the tick
    int removalSteps = 0;
    int rewardSounds = 0;
    // Cells of each removal step, in order, as "x,y" sets rendered sorted.
    std::vector<std::vector<std::pair<int, int>>> removed;
};

TickOutcome PredictTick(const GameState& before, int intervalBefore);

} // namespace pondwise::testing
