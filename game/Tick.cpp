#include "Game.h"

namespace pondwise {

// A tick that is on counts its interval anew whenever it is switched or set.
void Game::SetTimerEnabled(bool enabled) {
    tickOn_ = enabled;
    if (tickOn_) {
        nextTick_ = platform_.Now() + tickInterval_;
    }
    if (onTickChanged) {
        onTickChanged(tickOn_, tickInterval_);
    }
}

void Game::SetTimerInterval(int milliseconds) {
    tickInterval_ = milliseconds;
    SetTimerEnabled(tickOn_);
}

void Game::Tick() {
    if (EndGameIfEntryBlocked()) {
        return;
    }
    if (CanFall()) {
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
        const std::string& answer = state.PairAnswers[i];
        const int n = GameState::cellNumber(state.PairX[i], state.PairY[i]);
        view.cells[static_cast<std::size_t>(n)].Visible = true;
        PrintOnCell(n, answer);
    }
    // Whether a mother already waited is a question about the board before this landing.
    if (observer_ != nullptr) {
        motherWaited_ = {HasMother(state.PairAnswers[0]), HasMother(state.PairAnswers[1])};
    }
    for (std::size_t i = 0; i < 2; ++i) {
        state.setCell(state.PairX[i], state.PairY[i], state.PairAnswers[i]);
    }
    state.Chain = 0;
    doFirst({step::MeetAt{0}, step::MeetAt{1}, step::ReportLanding{}, step::ResolveIfMet{true},
             step::Deal{}});
}

bool Game::CanFall() const {
    const auto& x = state.PairX;
    const auto& y = state.PairY;
    const int lastRow = state.Rows - 1;
    if (x[0] == x[1]) {
        const std::size_t lower = y[0] > y[1] ? 0 : 1;
        return y[lower] < lastRow && state.isEmpty(x[lower], y[lower] + 1);
    }
    return y[0] < lastRow && state.isEmpty(x[0], y[0] + 1) && state.isEmpty(x[1], y[1] + 1);
}

void Game::DealPair() {
    state.PairX = {2, 3};
    state.PairY = {0, 0};
    state.PairQuestions = state.NextQuestions;
    state.PairAnswers = state.NextAnswers;
    for (std::size_t i = 0; i < 2; ++i) {
        view.tadpoles[i].Printed = state.PairQuestions[i];
        view.tadpoles[i].Visible = true;
    }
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
