#include "EventScope.h"
#include "Game.h"

namespace pondwise {

// A tick that arrives while the rules run outside DoEvents is stale: the timer was switched
// off or on anew meanwhile, and it will tick again at its own interval.
void Game::Timer1_Timer() {
    if (!admitsEvents()) {
        return;
    }
    EventScope scope(*this);
    Tick();
}

void Game::Tick() {
    if (EntryTestEndsGame()) {
        return;
    }
    CheckFall();
    if (state.CanFall) {
        ++state.PairY[0];
        ++state.PairY[1];
    } else {
        SettlePair();
    }
    PlacePair();
}

// The pair can fall no further: its tadpoles become frog mothers showing their answers, the
// meetings they make are resolved, and the next pair comes in.
void Game::SettlePair() {
    SetTimerEnabled(false);
    view.PicB[0].Visible = false;
    view.PicB[1].Visible = false;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& answer = i == 0 ? state.Answer0 : state.Answer1;
        const int n = GameState::cellNumber(state.PairX[i], state.PairY[i]);
        view.PicRes[static_cast<std::size_t>(n)].Visible = true;
        view.LabRes[static_cast<std::size_t>(n)].Caption = answer;
        PrintOnCell(n, answer);
    }
    // Whether a mother already waited is a question about the board before this landing.
    std::array<bool, 2> motherWaited{};
    if (observer_ != nullptr) {
        motherWaited = {HasMother(state.Answer0), HasMother(state.Answer1)};
    }
    state.setCell(state.PairX[0], state.PairY[0], state.Answer0);
    state.setCell(state.PairX[1], state.PairY[1], state.Answer1);
    LandingCheck(motherWaited);
    DealPair();
}

void Game::CheckFall() {
    const auto& x = state.PairX;
    const auto& y = state.PairY;
    const int lastRow = state.Rows - 1;
    if (x[0] == x[1]) {
        const std::size_t lower = y[0] > y[1] ? 0 : 1;
        state.CanFall = y[lower] < lastRow && state.isEmpty(x[lower], y[lower] + 1);
    } else {
        state.CanFall =
            y[0] < lastRow && state.isEmpty(x[0], y[0] + 1) && state.isEmpty(x[1], y[1] + 1);
    }
}

void Game::DealPair() {
    state.PairX = {2, 3};
    state.PairY = {0, 0};
    view.PicB[0].Printed = view.LabBp[0].Caption;
    state.Answer0 = state.NextAnswer0;
    view.PicB[1].Printed = view.LabBp[1].Caption;
    state.Answer1 = state.NextAnswer1;
    view.PicB[0].Visible = true;
    view.PicB[1].Visible = true;
    DrawPreviewPair();
    SetTimerEnabled(true);
    PlacePair();
}

void Game::PlacePair() {
    for (std::size_t i = 0; i < 2; ++i) {
        view.PicB[i].Left = state.PairX[i] * (state.CellW + 1);
        view.PicB[i].Top = DisplayModel::kBannerHeight + state.PairY[i] * (state.CellH + 1);
    }
}

} // namespace pondwise
