#include "Game.h"

namespace pondwise {

namespace {
constexpr int kSweepStepMs = 8;
}

// A new pair cannot enter: the game ends and the tick does nothing else.
bool Game::EntryTestEndsGame() {
    if (state.isEmpty(2, 0) && state.isEmpty(3, 0)) {
        return false;
    }
    GameOver();
    return true;
}

void Game::GameOver() {
    SetTimerEnabled(false);
    state.Running = false;
    view.bannerLabels[0].Visible = false;
    view.bannerLabels[1].Visible = false;
    view.tadpoles[0].Visible = false;
    view.tadpoles[1].Visible = false;
    steps_.push_back({Step::Kind::SweepCell, 0});
    runSteps();
}

// The board fills with blank frog mothers cell by cell, each one shown for a moment before the
// next. Board keeps the ended game's answers until the next start.
void Game::SweepCell(int cell) {
    const auto n = static_cast<std::size_t>(cell);
    view.cells[n].Visible = true;
    view.cellAnswers[n].Caption.clear();
    PrintOnCell(cell, {});
    beginPause(Phase::EndSweep, kSweepStepMs);
    const bool last = cell + 1 == state.Cols * state.Rows;
    steps_.push_back(last ? Step{Step::Kind::HandOnResult} : Step{Step::Kind::SweepCell, cell + 1});
    takeInputsInPause();
}

void Game::HandOnResult() {
    if (observer_ != nullptr) {
        observer_->GameFinished(state.Score);
    }
    platform_.GameEnded(state.ProblemSet, state.Score);
}

} // namespace pondwise
