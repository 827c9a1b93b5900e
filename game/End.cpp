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
    view.LabB[0].Visible = false;
    view.LabB[1].Visible = false;
    view.PicB[0].Visible = false;
    view.PicB[1].Visible = false;
    // The board fills with blank frog mothers cell by cell, each one painted before the next.
    // Board keeps the ended game's answers until the next start.
    for (int p = 0; p < state.Cols * state.Rows; ++p) {
        const auto cell = static_cast<std::size_t>(p);
        view.PicRes[cell].Visible = true;
        view.LabRes[cell].Caption.clear();
        PrintOnCell(p, {});
        DoEvents();
        platform_.Sleep(kSweepStepMs);
    }
    if (observer_ != nullptr) {
        observer_->GameFinished(state.Score);
    }
    platform_.GameEnded(state.ProblemSet, state.Score);
}

} // namespace pondwise
