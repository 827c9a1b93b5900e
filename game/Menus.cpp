#include "Game.h"

#include <array>

namespace pondwise {

namespace {
struct Level {
    std::int16_t offset;
    int interval;
};
constexpr std::array<Level, 3> kLevels{{{0, 2000}, {3000, 1400}, {6000, 800}}};
} // namespace

// A set with no usable item cannot be played: choosing it changes nothing, so a game that runs
// goes on and its result still goes to its own set.
void Game::StartItem(int index) {
    if (index < 1 || index > 5 || !HasUsableItem(problemSets_(100 + index))) {
        return;
    }
    view.StartChecked[static_cast<std::size_t>(state.ProblemSet)] = false;
    state.ProblemSet = static_cast<std::int16_t>(index);
    view.StartChecked[static_cast<std::size_t>(index)] = true;
    StartGame();
}

// A level only sets numbers; inside a pause it takes effect where the game lets input in.
void Game::ChooseLevel(int level) {
    if (level < 0 || level >= static_cast<int>(kLevels.size())) {
        return;
    }
    const auto chosen = static_cast<std::size_t>(level);
    state.LevelOffset = kLevels[chosen].offset;
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        view.LevelChecked[i] = i == chosen;
    }
    SetTimerInterval(kLevels[chosen].interval);
}

} // namespace pondwise
