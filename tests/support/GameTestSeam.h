#pragma once

#include "Game.h"

#include <string>

namespace pondwise {

// The rules' own routines, for tests that set up a board or a pair by hand and need one routine
// alone; a game itself reaches them only through the public verbs.
class GameTestSeam {
  public:
    static void PlacePair(Game& game) { game.PlacePair(); }
    static void DealPair(Game& game) { game.DealPair(); }
    [[nodiscard]] static bool CanFall(const Game& game) { return game.CanFall(); }
    // Looks for a meeting around (x, y) as a landing does; true when it marked cells.
    static bool CheckMeeting(Game& game, int x, int y, const std::string& answer) {
        game.CheckMeeting(x, y, answer);
        return game.AnyCellMarked();
    }
};

} // namespace pondwise
