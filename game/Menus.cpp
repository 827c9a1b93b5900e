#include "Game.h"
#include "MenuChoices.h"

namespace pondwise {

// A set with no usable item cannot be played: choosing it changes nothing, so a game that runs
// goes on and its result still goes to its own set.
void Game::StartItem(int index) {
    if (FindProblemSetChoice(index) == nullptr ||
        !HasUsableItem(ProblemSetTextOf(index, problemSets_))) {
        return;
    }
    view.StartChecked[static_cast<std::size_t>(state.ProblemSet)] = false;
    state.ProblemSet = static_cast<std::int16_t>(index);
    view.StartChecked[static_cast<std::size_t>(index)] = true;
    StartGame();
}

// A level only sets numbers; inside a pause it takes effect where the game lets input in.
void Game::ChooseLevel(int level) {
    if (level < 0 || level >= static_cast<int>(kLevelChoices.size())) {
        return;
    }
    const auto chosen = static_cast<std::size_t>(level);
    state.LevelOffset = kLevelChoices[chosen].offset;
    for (std::size_t i = 0; i < kLevelChoices.size(); ++i) {
        view.LevelChecked[i] = i == chosen;
    }
    SetTimerInterval(kLevelChoices[chosen].interval);
}

} // namespace pondwise
