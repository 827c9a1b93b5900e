/*
 * Checks how player moves act on the falling pair: first single shifts and turns against walls,
 * floor and settled cells, then keys pressed before a game, at the floor and during a landing. The
 * single moves put a pair in place, make one move and compare all four coordinates, so a refused
 * move must leave both tadpoles where they were. The landing tests queue a key as a platform event
 * before the pair lands, because the landing runs to its end within one call. They then read the
 * pair's coordinates at each pause and after the landing to see where the key took effect.
 */
#include "GameFixture.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

using Pair = std::array<int, 4>; // x0, y0, x1, y1

// A refused move is written with the same coordinates before and after.
struct MoveCase {
    const char* name;
    std::vector<std::string> board; // bottom rows
    // Tadpole 0 comes first and is the pivot of a turn, so the order matters: {2, 4, 1, 4} has
    // tadpole 1 on the left, {1, 4, 2, 4} has it on the right.
    Pair before;
    PlayerMove move;
    Pair after;
};

class MovementTest : public GameTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovementTest, ShiftsAndTurnsOnlyIntoEmptyCellsOnTheBoard) {
    const MoveCase& c = GetParam();
    Start(1);
    SetBoard(game, c.board);
    // The answers only need to be there, since no case lets the pair land.
    PutPair(c.before[0], c.before[1], "a", c.before[2], c.before[3], "b");
    game.make(c.move);
    // The state keeps the coordinates in two arrays, one for x and one for y; they are put in the
    // order of Pair here to be compared in one go.
    const Pair after{game.state.PairX[0], game.state.PairY[0], game.state.PairX[1],
                     game.state.PairY[1]};
    EXPECT_EQ(after, c.after);
    // The pictures follow the coordinates, moved or not.
    EXPECT_EQ(game.view.tadpoles[1].column, c.after[2]);
    EXPECT_EQ(game.view.tadpoles[1].row, c.after[3]);
}

// Enough for the cases in which only a wall or the floor can stop the pair.
const std::vector<std::string> kEmpty{". . . . . ."};

// A shift needs room for both tadpoles: with a "4" on (1, 8), a pair on (2, 8) and (2, 9) stays
// put although (1, 9) is free. A turn without room is refused, not moved aside: from below the
// pivot in column 5, tadpole 1 would need column 6. Turning from right to above lowers the pivot
// and puts tadpole 1 in its old place, which is why the entry pair can turn on row 0 and a flat
// pair on row 9 cannot.
INSTANTIATE_TEST_SUITE_P(
    Keys, MovementTest,
    ::testing::Values(
        MoveCase{"LeftShifts", kEmpty, {2, 0, 3, 0}, PlayerMove::ShiftLeft, {1, 0, 2, 0}},
        MoveCase{"LeftStopsAtTheWall", kEmpty, {0, 3, 1, 3}, PlayerMove::ShiftLeft, {0, 3, 1, 3}},
        MoveCase{"LeftStopsAtTheWallWithTadpole1Leading",
                 kEmpty,
                 {1, 3, 0, 3},
                 PlayerMove::ShiftLeft,
                 {1, 3, 0, 3}},
        MoveCase{"LeftStopsAtASettledCell",
                 {". 4 . . . ."},
                 {2, 8, 2, 9},
                 PlayerMove::ShiftLeft,
                 {2, 8, 2, 9}},
        MoveCase{"LeftStopsWhenOnlyTadpole0IsBlocked",
                 {". 4 . . . .", ". . . . . ."},
                 {2, 8, 2, 9},
                 PlayerMove::ShiftLeft,
                 {2, 8, 2, 9}},
        MoveCase{"RightShifts", kEmpty, {2, 0, 3, 0}, PlayerMove::ShiftRight, {3, 0, 4, 0}},
        MoveCase{"RightStopsAtTheWall", kEmpty, {5, 2, 5, 3}, PlayerMove::ShiftRight, {5, 2, 5, 3}},
        MoveCase{"RightStopsAtTheWallWithTadpole0Leading",
                 kEmpty,
                 {5, 3, 4, 3},
                 PlayerMove::ShiftRight,
                 {5, 3, 4, 3}},
        MoveCase{"RightStopsAtASettledCell",
                 {". . . . . 4"},
                 {3, 9, 4, 9},
                 PlayerMove::ShiftRight,
                 {3, 9, 4, 9}},
        MoveCase{"RightStopsWhenOnlyTadpole0IsBlocked",
                 {". . . 4 . .", ". . . . . ."},
                 {2, 8, 2, 9},
                 PlayerMove::ShiftRight,
                 {2, 8, 2, 9}},
        // Turns: right -> above (the pivot drops), above -> left, left -> below, below -> right.
        MoveCase{"EntryPairTurnsUpright", kEmpty, {2, 0, 3, 0}, PlayerMove::Turn, {2, 1, 2, 0}},
        MoveCase{"AboveTurnsLeft", kEmpty, {2, 4, 2, 3}, PlayerMove::Turn, {2, 4, 1, 4}},
        MoveCase{"LeftTurnsBelow", kEmpty, {2, 4, 1, 4}, PlayerMove::Turn, {2, 4, 2, 5}},
        MoveCase{"BelowTurnsRight", kEmpty, {2, 4, 2, 5}, PlayerMove::Turn, {2, 4, 3, 4}},
        MoveCase{"RightmostColumnWithOneBelowDoesNotTurn",
                 kEmpty,
                 {5, 4, 5, 5},
                 PlayerMove::Turn,
                 {5, 4, 5, 5}},
        MoveCase{"RightmostColumnWithOneAboveTurnsLeft",
                 kEmpty,
                 {5, 4, 5, 3},
                 PlayerMove::Turn,
                 {5, 4, 4, 4}},
        MoveCase{"LeftmostColumnWithOneAboveDoesNotTurn",
                 kEmpty,
                 {0, 4, 0, 3},
                 PlayerMove::Turn,
                 {0, 4, 0, 3}},
        MoveCase{"HorizontalOnTheBottomRowDoesNotTurn",
                 kEmpty,
                 {2, 9, 3, 9},
                 PlayerMove::Turn,
                 {2, 9, 3, 9}},
        // Each turn looks at one cell beside or below the pivot, tadpole 0.
        MoveCase{"TurnBlockedBySettledCellBelow",
                 {". . 4 . . ."},
                 {2, 8, 3, 8},
                 PlayerMove::Turn,
                 {2, 8, 3, 8}},
        MoveCase{"TurnBlockedBySettledCellBeside",
                 {". 4 . . . .", ". . . . . ."},
                 {2, 8, 2, 7},
                 PlayerMove::Turn,
                 {2, 8, 2, 7}},
        MoveCase{"LeftTurnBlockedBySettledCellBelowThePivot",
                 {". . 4 . . ."},
                 {2, 8, 1, 8},
                 PlayerMove::Turn,
                 {2, 8, 1, 8}},
        MoveCase{"LeftTurnIgnoresTheCellBelowTadpole1",
                 {". 4 . . . ."},
                 {2, 8, 1, 8},
                 PlayerMove::Turn,
                 {2, 8, 2, 9}},
        MoveCase{"BelowTurnBlockedBySettledCellRightOfThePivot",
                 {". . . 4 . .", ". . . . . ."},
                 {2, 8, 2, 9},
                 PlayerMove::Turn,
                 {2, 8, 2, 9}},
        MoveCase{"BelowTurnIgnoresTheCellRightOfTadpole1",
                 {". . . . . .", ". . . 4 . ."},
                 {2, 8, 2, 9},
                 PlayerMove::Turn,
                 {2, 8, 3, 8}}),
    [](const auto& tc) { return std::string(tc.param.name); });

using KeyTest = GameTest;

// Only the turn from right to above lowers the pivot, here from row 3 to row 4. The other three
// carry tadpole 1 through (1, 4) and (2, 5) to (3, 4).
TEST_F(KeyTest, FourTurnsLeaveThePairOneRowLower) {
    Start(1);
    PutPair(2, 3, "a", 3, 3, "b");
    for (int turn = 0; turn < 4; ++turn) {
        game.turn();
    }
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{2, 3}));
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{4, 4}));
}

// Start is not called here, so the coordinates must keep their initial zeros and no picture may be
// placed.
TEST_F(KeyTest, NoKeyActsBeforeTheFirstGame) {
    for (PlayerMove move : {PlayerMove::ShiftLeft, PlayerMove::ShiftRight, PlayerMove::Turn,
                            PlayerMove::DropOneRow}) {
        game.make(move);
    }
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_FALSE(game.view.tadpoles[1].placed);
    EXPECT_FALSE(game.state.Running);
}

TEST_F(KeyTest, DownRunsATickAtOnceWithoutResettingTheTimer) {
    Start(1);
    const auto tickDue = game.nextDeadline();
    game.dropOneRow();
    EXPECT_EQ(game.state.PairY[0], 1);
    // The tick that was already due still comes at its old time, so Down adds a row to the fall
    // and does not put off the next one.
    EXPECT_EQ(game.nextDeadline(), tickDue);
    PutPair(0, 9, "a", 1, 9, "b");
    game.dropOneRow();
    EXPECT_EQ(Board(9), "a b . . . .\n") << "Down on a pair that cannot fall lands it";
    // Row 0 again, because the next pair has been dealt by the time the key returns.
    EXPECT_EQ(game.state.PairY[0], 0);
}

// A landing whose meeting brings about a second one as the column sinks: column 0 holds "5"
// under the landing "7", which sinks onto the row of the "7" beside it.
class CascadeKeyTest : public GameTest {
  protected:
    void SetUp() override {
        Start(1);
        SetBoard(game, {"5 7 . . . ."});
        // Runs at each pause of the landing, when the state still holds the coordinates of the
        // landed pair.
        platform.onPause = [this] {
            const auto& s = game.state;
            pairAtPauses.push_back({s.PairX[0], s.PairY[0], s.PairX[1], s.PairY[1]});
        };
    }
    // Lands the pair and checks that both meetings were shown.
    void LandIntoTheCascade() {
        // The two "5" cells in column 0 go first. The "7" then sinks from row 7 to row 9, beside
        // the "7" on (1, 9), and that meeting clears the board.
        Land(0, 8, "5", 0, 7, "7");
        ASSERT_EQ(pairAtPauses.size(), 2u) << "a meeting and the one its sinking made";
        EXPECT_EQ(Board(9), ". . . . . .\n");
    }

    // One entry for each pause, as x0, y0, x1, y1. Entry 0 is the state before a queued key acts,
    // entry 1 the state after it.
    std::vector<std::array<std::int16_t, 4>> pairAtPauses;
};

TEST_F(CascadeKeyTest, DownInsideTheCascadeDropsNothing) {
    // Pressed as the first meeting shows, taken up as the second one begins.
    platform.queueEvent([this] { game.dropOneRow(); });
    LandIntoTheCascade();
    EXPECT_EQ(pairAtPauses[1], pairAtPauses[0]);
    // The key is used up inside the landing and is not kept for the pair dealt afterwards.
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{0, 0})) << "nor the next pair";
}

TEST_F(CascadeKeyTest, ArrowsInsideTheCascadeMoveOnlyTheLandedPairsHiddenPlace) {
    platform.queueEvent([this] { game.shiftRight(); });
    LandIntoTheCascade();
    // The landed pair was on (0, 8) and (0, 7). Both cells to the right are empty, so the shift
    // goes through, but it changes only the coordinates and not the settled cells.
    EXPECT_EQ(pairAtPauses[1], (std::array<std::int16_t, 4>{1, 8, 1, 7}));
    // Nothing of that key is seen: the next pair stands on the entry cells.
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{2, 3}));
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{0, 0}));
}

// A key pressed while the last pause of a landing runs waits until the game waits for the
// player again, and then acts on the next pair.
TEST_F(KeyTest, DownPressedInTheLastPauseDropsTheNextPair) {
    Start(1);
    SetBoard(game, {". 5 . . . ."});
    platform.queueEvent([this] { game.dropOneRow(); });
    // The "5" on (0, 9) meets the one on (1, 9) and the "x" sinks without meeting anything. With
    // no second meeting to take it up, the key is still waiting when the landing ends.
    PutPair(0, 9, "5", 0, 8, "x");
    Tick();
    EXPECT_EQ(platform.pauses.size(), 1u);
    EXPECT_EQ(Board(8), ". . . . . .\n"
                        "x . . . . .\n");
    // The next pair enters on row 0, so row 1 for both tadpoles shows that the kept key dropped it
    // once.
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{1, 1}));
}

} // namespace
} // namespace pondwise::testing
