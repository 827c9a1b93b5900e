#include "Game.h"

#include "EventScope.h"

namespace pondwise {

Game::Game(Platform& platform, ProblemSetSource problemSets)
    : platform_(platform), problemSets_(std::move(problemSets)) {}

void Game::Form_Load(std::string appFolder) {
    state = GameState{};
    view = DisplayModel{};
    state.AppFolder = std::move(appFolder);
    SetTimerEnabled(false);
    view.PicTboy.Left = state.CellW * 2 + 12;
    view.PicTboy.Visible = false;
    for (auto& preview : view.LabBp) {
        preview.Caption = "0";
        preview.Visible = false;
    }
    for (auto& tadpole : view.PicB) {
        tadpole.Bitmap = kTadpoleBitmap;
        tadpole.Visible = false;
    }
    for (int n = 0; n < DisplayModel::kCells; ++n) {
        auto& cell = view.PicRes[static_cast<std::size_t>(n)];
        cell.Bitmap = kFrogMotherBitmap;
        cell.Visible = false;
        cell.Left = (n % state.Cols) * (state.CellW + 1);
        cell.Top = DisplayModel::kBannerHeight + (n / state.Cols) * (state.CellH + 1);
    }
    state.ProblemSet = 1;
}

void Game::PrintOnCell(int cellNumber, const std::string& text) {
    view.PicRes[static_cast<std::size_t>(cellNumber)].Printed = text;
}

void Game::SetTimerEnabled(bool enabled) {
    view.Timer1.Enabled = enabled;
    platform_.TimerChanged(view.Timer1);
}

void Game::SetTimerInterval(int milliseconds) {
    view.Timer1.Interval = milliseconds;
    platform_.TimerChanged(view.Timer1);
}

void Game::EndEvent() {
    --eventDepth_;
    if (eventDepth_ == 0 && heldStartItem_) {
        const int index = *heldStartItem_;
        heldStartItem_.reset();
        b1_Click(index);
    }
}

} // namespace pondwise
