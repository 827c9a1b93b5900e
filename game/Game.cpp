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

// Events may enter only here: a key or tick that some other call lets through finds the rules
// closed (see Timer1_Timer and Form_KeyDown).
void Game::DoEvents() {
    const int outer = openAtDepth_;
    openAtDepth_ = eventDepth_;
    platform_.DoEvents();
    openAtDepth_ = outer;
}

void Game::EndEvent() {
    --eventDepth_;
    while (eventDepth_ == 0 && !heldKeys_.empty()) {
        const HeldKey key = heldKeys_.front();
        heldKeys_.pop_front();
        Form_KeyDown(key.keyCode, key.shift);
    }
    if (eventDepth_ == 0 && heldStartItem_) {
        const int index = *heldStartItem_;
        heldStartItem_.reset();
        b1_Click(index);
    }
}

} // namespace pondwise
