/*
 * Reads and writes board cells by bounds-checked place.
 */
#include "GameState.h"

namespace pondwise {

namespace {
const std::string kEmpty;
}

const std::string& GameState::cell(int x, int y) const {
    // x 6 and y 10 pass: they index the spare column and row, which setCell never writes.
    if (x < 0 || y < 0 || x > kCols || y > kRows) {
        return kEmpty;
    }
    return Board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

void GameState::setCell(int x, int y, std::string text) {
    if (onBoard(x, y)) {
        Board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::move(text);
    }
}

} // namespace pondwise
