#pragma once

#include "Game.h"

#include <string>
#include <vector>

namespace pondwise::testing {

// What must hold between two events while a game runs; each broken rule is one line.
std::vector<std::string> BrokenInvariants(const Game& game);

// What must hold inside a pause of the rules (a settling or the end sweep).
std::vector<std::string> BrokenPauseInvariants(const Game& game);

} // namespace pondwise::testing
