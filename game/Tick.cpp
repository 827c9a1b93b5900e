#include "Game.h"

namespace pondwise {

void Game::Tick() {
    if (EntryTestEndsGame()) {
        return;
    }
    CheckFall();
    if (state.CanFall) {
        ++state.PairY[0];
        ++state.PairY[1];
        PlacePair();
    } else {
        SettlePair();
    }
}

// The pair can fall no further: its tadpoles become frog mothers showing their answers, the
// meetings they make are resolved, and the next pair comes in.
void Game::SettlePair() {
    SetTimerEnabled(false);
    view.tadpoles[0].Visible = false;
    view.tadpoles[1].Visible = false;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& answer = i == 0 ? state.Answer0 : state.Answer1;
        const int n = GameState::cellNumber(state.PairX[i], state.PairY[i]);
        view.cells[static_cast<std::size_t>(n)].Visible = true;
        view.cellAnswers[static_cast<std::size_t>(n)].Caption = answer;
        PrintOnCell(n, answer);
    }
    // Whether a mother already waited is a question about the board before this landing.
    if (observer_ != nullptr) {
        motherWaited_ = {HasMother(state.Answer0), HasMother(state.Answer1)};
    }
    state.setCell(state.PairX[0], state.PairY[0], state.Answer0);
    state.setCell(state.PairX[1], state.PairY[1], state.Answer1);
    state.Matched = false;
    state.Chain = 0;
    steps_.push_back({Step::Kind::Deal});
    steps_.push_back({Step::Kind::ResolveIfMatched, 1});
    steps_.push_back({Step::Kind::ReportLanding});
    steps_.push_back({Step::Kind::MeetAt, 1});
    steps_.push_back({Step::Kind::MeetAt, 0});
    runSteps();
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
    view.tadpoles[0].Printed = view.preview[0].Caption;
    state.Answer0 = state.NextAnswer0;
    view.tadpoles[1].Printed = view.preview[1].Caption;
    state.Answer1 = state.NextAnswer1;
    view.tadpoles[0].Visible = true;
    view.tadpoles[1].Visible = true;
    DrawPreviewPair();
    SetTimerEnabled(true);
    PlacePair();
}

void Game::PlacePair() {
    for (std::size_t i = 0; i < 2; ++i) {
        auto& tadpole = view.tadpoles[i];
        tadpole.placed = true;
        tadpole.column = state.PairX[i];
        tadpole.row = state.PairY[i];
    }
}

} // namespace pondwise
