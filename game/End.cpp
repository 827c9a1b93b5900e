#include "Game.h"

namespace pondwise {

// A new pair cannot enter: the game ends and the tick does nothing else.
bool Game::EndGameIfEntryBlocked() {
    if (state.isEmpty(2, 0) && state.isEmpty(3, 0)) {
        return false;
    }
    GameOver();
    return true;
}

void Game::GameOver() {
    SetTimerEnabled(false);
    state.Running = false;
    view.tadpoles[0].Visible = false;
    view.tadpoles[1].Visible = false;
    doFirst({step::SweepCell{0}});
}

// The board fills with blank frog mothers cell by cell, each one shown for a moment before the
// next. Board keeps the ended game's answers until the next start.
void Game::SweepCell(int cell) {
    const auto n = static_cast<std::size_t>(cell);
    view.cells[n].Visible = true;
    PrintOnCell(cell, {});
    const bool last = cell + 1 == state.Cols * state.Rows;
    doFirst({last ? Step{step::HandOnResult{}} : Step{step::SweepCell{cell + 1}}});
    beginPause(Phase::EndSweep);
}

void Game::HandOnResult() {
    if (observer_ != nullptr) {
        observer_->GameFinished(state.Score);
    }
    platform_.GameEnded(state.ProblemSet, state.Score);
}

} // namespace pondwise
