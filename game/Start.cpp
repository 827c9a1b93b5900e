/*
 * Resets state and view together for a new game, then loads the problem set and deals the first
 * pair.
 */
#include "Game.h"

namespace pondwise {

void Game::StartGame() {
    phase_ = Phase::Falling;
    state.Score = 0;
    state.Rank = 0;
    view.pond.Visible = false;
    // Rank is 0 by now, so this gives kFirstPortraitBitmap itself.
    view.rankPortrait.Bitmap = kFirstPortraitBitmap + 10 * state.Rank;
    state.Running = true;
    // Low speed whatever the level: the level joins in at the game's first meeting.
    SetTimerInterval(2000);
    view.scoreLabel.Caption = "0";
    for (int n = 0; n < DisplayModel::kCells; ++n) {
        const auto cell = static_cast<std::size_t>(n);
        view.cells[cell].Visible = false;
        view.cells[cell].Printed.clear();
    }
    for (auto& preview : view.preview) {
        preview.Visible = true;
    }
    for (int x = 0; x < state.Cols; ++x) {
        for (int y = 0; y < state.Rows; ++y) {
            state.setCell(x, y, {});
        }
    }
    LoadProblemSet();
    if (observer_ != nullptr) {
        observer_->GameStarted(state.ProblemSet, state.LevelOffset);
    }
    // DealPair takes its pair from the preview and then refills it, so a first draw from the
    // loaded set must come before.
    DrawPreviewPair();
    DealPair();
}

} // namespace pondwise
