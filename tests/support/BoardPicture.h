#pragma once

#include "Game.h"

#include <string>
#include <vector>

namespace pondwise::testing {

// The board as text, one line per row from `fromRow` down, cells separated by a blank and
// "." for an empty cell: the form the tests draw their boards in.
std::string BoardText(const GameState& state, int fromRow = 0);

// Settles answers on the bottom rows of the board exactly as a landing shows them. Rows are
// given top to bottom and end at the bottom row; "." is an empty cell.
void SetBoard(Game& game, const std::vector<std::string>& bottomRows);

} // namespace pondwise::testing
