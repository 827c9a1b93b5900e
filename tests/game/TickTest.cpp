/*
 * Follows a pair of tadpoles through its life tick by tick: dealt from the preview, falling a row
 * at a time, settling into the board and being replaced by the next pair. Most tests start a game,
 * lay out a board and a pair by hand, and then tick or land once. The decision between falling and
 * settling is also asked for directly, through GameTestSeam, for pairs lying flat and standing
 * upright.
 */
#include "GameFixture.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

using TickTest = GameTest;

TEST_F(TickTest, StartingDealsThePreviewOntoTheEntryCellsAndDrawsANewOne) {
    game.chooseLevel(2); // a level chosen before the game does not change its first ticks
    Start(1);
    const auto& v = game.view;
    EXPECT_TRUE(game.state.Running);
    EXPECT_EQ(game.phase(), Phase::Falling);
    EXPECT_FALSE(v.pond.Visible);
    EXPECT_TRUE(v.preview[0].Visible && v.preview[1].Visible);
    EXPECT_TRUE(v.tadpoles[0].Visible && v.tadpoles[1].Visible);
    EXPECT_EQ(v.rankPortrait.Bitmap, 204);
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{2, 3}));
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(v.tadpoles[0].column, 2);
    EXPECT_EQ(v.tadpoles[1].column, 3);
    EXPECT_EQ(v.tadpoles[0].row, 0);
    EXPECT_TRUE(game.ticking());
    EXPECT_EQ(game.tickInterval(), 2000);
    EXPECT_EQ(game.nextDeadline(), 2000);
}

TEST_F(TickTest, TheNextPairCarriesWhatThePreviewShowed) {
    Start(2);
    // Copied before the landing, because the deal that follows moves the preview onto the board
    // and draws a new one in its place.
    const std::array<std::string, 2> previewed{game.view.preview[0].Caption,
                                               game.view.preview[1].Caption};
    const std::array<std::string, 2> previewedAnswers{game.state.NextAnswers[0],
                                                      game.state.NextAnswers[1]};
    Land(0, 9, "x", 1, 9, "y");
    EXPECT_EQ(game.view.tadpoles[0].Printed, previewed[0]);
    EXPECT_EQ(game.view.tadpoles[1].Printed, previewed[1]);
    EXPECT_EQ(game.state.PairAnswers[0], previewedAnswers[0]);
    EXPECT_EQ(game.state.PairAnswers[1], previewedAnswers[1]);
    EXPECT_EQ(Board(9), "x y . . . .\n");
    EXPECT_TRUE(platform.sounds.empty()) << "a landing without a meeting is silent";
    EXPECT_TRUE(platform.pauses.empty());
}

TEST_F(TickTest, APairFallsOneRowPerTickAndLandsOnTheBottomRow) {
    Start(1);
    // Kept from the start, since by the time the cells are checked PairAnswers already belongs to
    // the next pair.
    const std::string a0 = game.state.PairAnswers[0];
    const std::string a1 = game.state.PairAnswers[1];
    // Nine ticks take the pair from row 0 to row 9. It takes a tenth to settle it, so resting on
    // the bottom row and becoming part of the board are separate steps.
    for (int row = 1; row <= 9; ++row) {
        ASSERT_TRUE(TickAndPassPauses(game, platform));
        EXPECT_EQ(game.state.PairY[0], row);
        EXPECT_EQ(game.view.tadpoles[1].row, row);
    }
    ASSERT_TRUE(TickAndPassPauses(game, platform));
    EXPECT_EQ(game.state.cell(2, 9), a0);
    EXPECT_EQ(game.state.cell(3, 9), a1);
    // The view counts cells as x + 6 * y, so (2, 9) is 56 and (3, 9) is 57.
    EXPECT_TRUE(game.view.cells[56].Visible);
    EXPECT_EQ(game.view.cells[57].Printed, a1);
    EXPECT_EQ(game.view.cells[56].Printed, a0);
    // The next pair came in at once and the timer counts a full interval from the deal.
    EXPECT_EQ(game.state.PairY[0], 0);
    EXPECT_EQ(game.nextDeadline(), platform.now + 2000);
}

// The coordinates are those of the pair's two halves, in the pair's own order; either half may be
// the lower one.
struct FallCase {
    const char* name;
    std::vector<std::string> board; // bottom rows
    int x0, y0, x1, y1;
    bool canFall;
};

class CheckFallTest : public GameTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(CheckFallTest, DecidesBetweenFallingAndSettling) {
    const FallCase& c = GetParam();
    Start(1);
    SetBoard(game, c.board);
    PutPair(c.x0, c.y0, "a", c.x1, c.y1, "b");
    EXPECT_EQ(GameTestSeam::CanFall(game), c.canFall);
}

// An upright pair depends only on what lies under its lower half; the other half must not count as
// an obstacle. "Zero" and "One" in the names tell which half is below, as with (2, 8) over (2, 7)
// and the reverse, both stopped by the 4 at (2, 9).
INSTANTIATE_TEST_SUITE_P(
    Shapes, CheckFallTest,
    ::testing::Values(FallCase{"HorizontalOverEmptyCells", {". . . . . ."}, 2, 7, 3, 7, true},
                      FallCase{"HorizontalOneSideBlocked", {". . . 4 . ."}, 2, 8, 3, 8, false},
                      FallCase{"HorizontalOnBottomRow", {". . . . . ."}, 0, 9, 1, 9, false},
                      FallCase{"VerticalBelowIsZero", {". . 4 . . ."}, 2, 8, 2, 7, false},
                      FallCase{"VerticalBelowIsOne", {". . 4 . . ."}, 2, 7, 2, 8, false},
                      FallCase{"VerticalOverEmptyCell", {". . 4 . . ."}, 3, 7, 3, 8, true},
                      FallCase{"VerticalOnBottomRow", {". . . . . ."}, 5, 8, 5, 9, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TickTest, AHorizontalPairStopsOverOneSettledCellAndLeavesAGap) {
    Start(1);
    // The 4 at (3, 9) holds up the right half at (3, 8). The left half stops with it although (2,
    // 9) is empty, and does not drop on alone.
    SetBoard(game, {". . . 4 . ."});
    Land(2, 8, "5", 3, 8, "6");
    EXPECT_EQ(Board(8), ". . 5 6 . .\n"
                        ". . . 4 . .\n");
}

TEST_F(TickTest, APairBlockedAtTheEntryCellsSettlesThereOnTheFirstTick) {
    Start(1);
    // Nine rows fill columns 2 and 3 from row 1 down, leaving only the entry cells free. The
    // letters alternate, and z and w differ from them and from each other, so no equal answers
    // touch and nothing is removed to make room.
    SetBoard(game, {". . p q . .", ". . q p . .", ". . p q . .", ". . q p . .", ". . p q . .",
                    ". . q p . .", ". . p q . .", ". . q p . .", ". . p q . ."});
    game.state.PairAnswers[0] = "z";
    game.state.PairAnswers[1] = "w";
    const std::string a0 = game.state.PairAnswers[0];
    ASSERT_TRUE(TickAndPassPauses(game, platform));
    EXPECT_EQ(game.state.cell(2, 0), a0);
    EXPECT_TRUE(game.state.Running) << "the game ends only at the next tick";
    EXPECT_EQ(game.state.PairX[0], 2);
}

} // namespace
} // namespace pondwise::testing
