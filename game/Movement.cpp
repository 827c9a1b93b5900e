#include "Game.h"

namespace pondwise {

namespace {
enum class Shape { Left, Below, Right, Above };

// Where tadpole 1 lies as seen from tadpole 0, the pivot of a turn.
Shape ShapeOf(const GameState& s) {
    if (s.PairY[0] == s.PairY[1]) {
        return s.PairX[1] < s.PairX[0] ? Shape::Left : Shape::Right;
    }
    return s.PairY[1] > s.PairY[0] ? Shape::Below : Shape::Above;
}
} // namespace

// Inside a pause the pair has already landed; a move still shifts its hidden places, which the
// next deal resets, but never drops it.
void Game::Move(PlayerMove move) {
    if (!state.Running) {
        return;
    }
    auto& x = state.PairX;
    auto& y = state.PairY;
    if (move == PlayerMove::ShiftLeft && x[0] > 0 && x[1] > 0 && state.isEmpty(x[0] - 1, y[0]) &&
        state.isEmpty(x[1] - 1, y[1])) {
        --x[0];
        --x[1];
    }
    const int lastCol = state.Cols - 1;
    if (move == PlayerMove::ShiftRight && x[0] < lastCol && x[1] < lastCol &&
        state.isEmpty(x[0] + 1, y[0]) && state.isEmpty(x[1] + 1, y[1])) {
        ++x[0];
        ++x[1];
    }
    if (move == PlayerMove::Turn) {
        RotatePair();
    }
    if (move == PlayerMove::DropOneRow && !pausing()) {
        Tick();
    } else {
        PlacePair();
    }
}

// A quarter turn of tadpole 1 about tadpole 0, counter-clockwise on the screen. A blocked turn
// changes nothing: the pair is never pushed away from a wall to make room.
void Game::RotatePair() {
    auto& x = state.PairX;
    auto& y = state.PairY;
    const int lastRow = state.Rows - 1;
    const int lastCol = state.Cols - 1;
    switch (ShapeOf(state)) {
    case Shape::Left:
        if (y[0] < lastRow && state.isEmpty(x[0], y[0] + 1)) {
            x[1] = x[0];
            y[1] = static_cast<std::int16_t>(y[0] + 1);
        }
        break;
    case Shape::Below:
        if (x[1] < lastCol && state.isEmpty(x[1] + 1, y[0])) {
            ++x[1];
            y[1] = y[0];
        }
        break;
    case Shape::Right:
        // The pivot drops into the row below instead of tadpole 1 rising above it.
        if (y[0] < lastRow && state.isEmpty(x[0], y[0] + 1)) {
            ++y[0];
            x[1] = x[0];
        }
        break;
    case Shape::Above:
        if (x[1] > 0 && state.isEmpty(x[1] - 1, y[0])) {
            --x[1];
            y[1] = y[0];
        }
        break;
    }
}

} // namespace pondwise
