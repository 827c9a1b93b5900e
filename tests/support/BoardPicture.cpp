/*
 * Converts between a board and its drawing in text, so that a test can write a position down and
 * compare the result in the same notation. Both directions go row by row from the top and use "."
 * for an empty cell; setting a board changes the game's state and its picture together.
 */
#include "BoardPicture.h"

#include <sstream>
#include <stdexcept>

namespace pondwise::testing {

std::string BoardText(const GameState& state, int fromRow) {
    std::string text;
    for (int y = fromRow; y < state.Rows; ++y) {
        for (int x = 0; x < state.Cols; ++x) {
            const std::string& cell = state.cell(x, y);
            text += cell.empty() ? "." : cell;
            text += x + 1 < state.Cols ? " " : "\n";
        }
    }
    return text;
}

void SetBoard(Game& game, const std::vector<std::string>& bottomRows) {
    const int firstRow = game.state.Rows - static_cast<int>(bottomRows.size());
    if (firstRow < 0) {
        throw std::invalid_argument("more rows than the board has");
    }
    for (std::size_t r = 0; r < bottomRows.size(); ++r) {
        std::istringstream cells(bottomRows[r]);
        std::string token;
        for (int x = 0; x < game.state.Cols; ++x) {
            if (!(cells >> token)) {
                throw std::invalid_argument("a row needs one token per column: " + bottomRows[r]);
            }
            // Rows are aligned to the bottom: with two strings the first lands on row Rows - 2 and
            // the second on Rows - 1, and the rows above keep their content.
            const int y = firstRow + static_cast<int>(r);
            const std::string answer = token == "." ? std::string{} : token;
            const auto n = static_cast<std::size_t>(GameState::cellNumber(x, y));
            game.state.setCell(x, y, answer);
            game.view.cells[n].Visible = !answer.empty();
            game.view.cells[n].Printed = answer;
        }
    }
}

} // namespace pondwise::testing
