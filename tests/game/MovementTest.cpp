#include "GameFixture.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

using Pair = std::array<int, 4>; // x0, y0, x1, y1

struct MoveCase {
    const char* name;
    std::vector<std::string> board; // bottom rows
    Pair before;
    int key;
    Pair after;
};

class MovementTest : public GameTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovementTest, ShiftsAndTurnsOnlyIntoEmptyCellsOnTheBoard) {
    const MoveCase& c = GetParam();
    Start(1);
    SetBoard(game, c.board);
    PutPair(c.before[0], c.before[1], "a", c.before[2], c.before[3], "b");
    game.Form_KeyDown(c.key, 0);
    const Pair after{game.state.PairX[0], game.state.PairY[0], game.state.PairX[1],
                     game.state.PairY[1]};
    EXPECT_EQ(after, c.after);
    // The pictures follow the coordinates, moved or not.
    EXPECT_EQ(game.view.tadpoles[1].Left, c.after[2] * 71);
    EXPECT_EQ(game.view.tadpoles[1].Top, 40 + c.after[3] * 46);
}

const std::vector<std::string> kEmpty{". . . . . ."};

INSTANTIATE_TEST_SUITE_P(
    Keys, MovementTest,
    ::testing::Values(
        MoveCase{"LeftShifts", kEmpty, {2, 0, 3, 0}, kKeyLeft, {1, 0, 2, 0}},
        MoveCase{"LeftStopsAtTheWall", kEmpty, {0, 3, 1, 3}, kKeyLeft, {0, 3, 1, 3}},
        MoveCase{
            "LeftStopsAtTheWallWithTadpole1Leading", kEmpty, {1, 3, 0, 3}, kKeyLeft, {1, 3, 0, 3}},
        MoveCase{"LeftStopsAtASettledCell", {". 4 . . . ."}, {2, 8, 2, 9}, kKeyLeft, {2, 8, 2, 9}},
        MoveCase{"LeftStopsWhenOnlyTadpole0IsBlocked",
                 {". 4 . . . .", ". . . . . ."},
                 {2, 8, 2, 9},
                 kKeyLeft,
                 {2, 8, 2, 9}},
        MoveCase{"RightShifts", kEmpty, {2, 0, 3, 0}, kKeyRight, {3, 0, 4, 0}},
        MoveCase{"RightStopsAtTheWall", kEmpty, {5, 2, 5, 3}, kKeyRight, {5, 2, 5, 3}},
        MoveCase{"RightStopsAtTheWallWithTadpole0Leading",
                 kEmpty,
                 {5, 3, 4, 3},
                 kKeyRight,
                 {5, 3, 4, 3}},
        MoveCase{
            "RightStopsAtASettledCell", {". . . . . 4"}, {3, 9, 4, 9}, kKeyRight, {3, 9, 4, 9}},
        MoveCase{"RightStopsWhenOnlyTadpole0IsBlocked",
                 {". . . 4 . .", ". . . . . ."},
                 {2, 8, 2, 9},
                 kKeyRight,
                 {2, 8, 2, 9}},
        MoveCase{"OtherKeysMoveNothing", kEmpty, {2, 0, 3, 0}, 65, {2, 0, 3, 0}},
        // Turns: right -> above (the pivot drops), above -> left, left -> below, below -> right.
        MoveCase{"EntryPairTurnsUpright", kEmpty, {2, 0, 3, 0}, kKeyUp, {2, 1, 2, 0}},
        MoveCase{"AboveTurnsLeft", kEmpty, {2, 4, 2, 3}, kKeyUp, {2, 4, 1, 4}},
        MoveCase{"LeftTurnsBelow", kEmpty, {2, 4, 1, 4}, kKeyUp, {2, 4, 2, 5}},
        MoveCase{"BelowTurnsRight", kEmpty, {2, 4, 2, 5}, kKeyUp, {2, 4, 3, 4}},
        MoveCase{
            "RightmostColumnWithOneBelowDoesNotTurn", kEmpty, {5, 4, 5, 5}, kKeyUp, {5, 4, 5, 5}},
        MoveCase{
            "RightmostColumnWithOneAboveTurnsLeft", kEmpty, {5, 4, 5, 3}, kKeyUp, {5, 4, 4, 4}},
        MoveCase{
            "LeftmostColumnWithOneAboveDoesNotTurn", kEmpty, {0, 4, 0, 3}, kKeyUp, {0, 4, 0, 3}},
        MoveCase{"HorizontalOnTheBottomRowDoesNotTurn", kEmpty, {2, 9, 3, 9}, kKeyUp, {2, 9, 3, 9}},
        // Each turn looks at one cell beside or below the pivot, tadpole 0.
        MoveCase{
            "TurnBlockedBySettledCellBelow", {". . 4 . . ."}, {2, 8, 3, 8}, kKeyUp, {2, 8, 3, 8}},
        MoveCase{"TurnBlockedBySettledCellBeside",
                 {". 4 . . . .", ". . . . . ."},
                 {2, 8, 2, 7},
                 kKeyUp,
                 {2, 8, 2, 7}},
        MoveCase{"LeftTurnBlockedBySettledCellBelowThePivot",
                 {". . 4 . . ."},
                 {2, 8, 1, 8},
                 kKeyUp,
                 {2, 8, 1, 8}},
        MoveCase{"LeftTurnIgnoresTheCellBelowTadpole1",
                 {". 4 . . . ."},
                 {2, 8, 1, 8},
                 kKeyUp,
                 {2, 8, 2, 9}},
        MoveCase{"BelowTurnBlockedBySettledCellRightOfThePivot",
                 {". . . 4 . .", ". . . . . ."},
                 {2, 8, 2, 9},
                 kKeyUp,
                 {2, 8, 2, 9}},
        MoveCase{"BelowTurnIgnoresTheCellRightOfTadpole1",
                 {". . . . . .", ". . . 4 . ."},
                 {2, 8, 2, 9},
                 kKeyUp,
                 {2, 8, 3, 8}}),
    [](const auto& tc) { return std::string(tc.param.name); });

using KeyTest = GameTest;

TEST_F(KeyTest, ModifiersAreNotLookedAt) {
    Start(1);
    for (int shift : {1, 2, 4, 7}) {
        PutPair(2, 0, "a", 3, 0, "b");
        game.Form_KeyDown(kKeyLeft, shift);
        EXPECT_EQ(game.state.PairX[0], 1) << "shift state " << shift;
    }
}

TEST_F(KeyTest, FourTurnsLeaveThePairOneRowLower) {
    Start(1);
    PutPair(2, 3, "a", 3, 3, "b");
    for (int turn = 0; turn < 4; ++turn) {
        game.Form_KeyDown(kKeyUp, 0);
    }
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{2, 3}));
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{4, 4}));
}

TEST_F(KeyTest, NoKeyActsBeforeTheFirstGame) {
    for (int key : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) {
        game.Form_KeyDown(key, 0);
    }
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(game.view.tadpoles[1].Left, 0);
    EXPECT_FALSE(game.state.Running);
}

TEST_F(KeyTest, DownRunsATickAtOnceWithoutResettingTheTimer) {
    Start(1);
    const std::int64_t tickDue = platform.nextTickAt;
    game.Form_KeyDown(kKeyDown, 0);
    EXPECT_EQ(game.state.PairY[0], 1);
    EXPECT_EQ(platform.nextTickAt, tickDue);
    PutPair(0, 9, "a", 1, 9, "b");
    game.Form_KeyDown(kKeyDown, 0);
    EXPECT_EQ(Board(9), "a b . . . .\n") << "Down on a pair that cannot fall lands it";
    EXPECT_EQ(game.state.PairY[0], 0);
}

TEST_F(KeyTest, DownInsideASettlingRunsNoTick) {
    Start(1);
    SetBoard(game, {". 5 . . . ."});
    int keysDelivered = 0;
    platform.queueEvent([&] {
        ++keysDelivered;
        const auto pairBefore = game.state.PairY;
        game.Form_KeyDown(kKeyDown, 0);
        EXPECT_EQ(game.state.PairY, pairBefore);
        EXPECT_FALSE(game.state.DownOk);
    });
    Land(0, 9, "5", 0, 8, "x");
    EXPECT_EQ(keysDelivered, 1);
    EXPECT_EQ(Board(8), ". . . . . .\n"
                        "x . . . . .\n");
}

TEST_F(KeyTest, ArrowsInsideASettlingMoveOnlyTheLandedPairsHiddenPlace) {
    Start(1);
    SetBoard(game, {". . 5 . . ."});
    std::array<std::int16_t, 2> columnsInPause{};
    platform.queueEvent([&] {
        game.Form_KeyDown(kKeyRight, 0);
        columnsInPause = game.state.PairX;
    });
    Land(3, 9, "5", 3, 8, "x");
    EXPECT_EQ(columnsInPause, (std::array<std::int16_t, 2>{4, 4}));
    // Nothing of that key is seen: the next pair stands on the entry cells.
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{2, 3}));
    EXPECT_EQ(Board(8), ". . . . . .\n"
                        ". . . x . .\n");
}

} // namespace
} // namespace pondwise::testing
