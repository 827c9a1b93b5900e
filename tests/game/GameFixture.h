#pragma once

#include "BoardPicture.h"
#include "Game.h"
#include "GameTestSeam.h"
#include "VirtualPlatform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pondwise::testing {

// The Start items' check marks with item `number` alone checked.
inline std::array<bool, kStartItemSlots> OnlyStartItemChecked(std::size_t number) {
    std::array<bool, kStartItemSlots> checked{};
    checked.at(number) = true;
    return checked;
}

// A loaded main window with the rules under the virtual clock.
class GameTest : public ::testing::Test {
  protected:
    void Start(int problemSet = 1) { game.chooseProblemSet(problemSet); }

    // What the player does, then every pause it brought about, run to its end.
    void Press(PlayerMove move) {
        game.make(move);
        PassPauses(game, platform);
    }
    // The next tick, with its pauses.
    void Tick() { ASSERT_TRUE(TickAndPassPauses(game, platform)) << "the tick is off"; }

    // Puts the falling pair on two cells, carrying the given answers.
    void PutPair(int x0, int y0, const std::string& a0, int x1, int y1, const std::string& a1) {
        game.state.PairX = {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(x1)};
        game.state.PairY = {static_cast<std::int16_t>(y0), static_cast<std::int16_t>(y1)};
        game.state.PairAnswers[0] = a0;
        game.state.PairAnswers[1] = a1;
        GameTestSeam::PlacePair(game);
    }

    // Lands a pair that cannot fall from where it is put.
    void Land(int x0, int y0, const std::string& a0, int x1, int y1, const std::string& a1) {
        PutPair(x0, y0, a0, x1, y1, a1);
        ASSERT_FALSE(GameTestSeam::CanFall(game)) << "the pair was meant to land where it was put";
        Tick();
    }

    std::string Board(int fromRow) const { return BoardText(game.state, fromRow); }

    VirtualPlatform platform{7};
    Game game{platform};
};

} // namespace pondwise::testing
