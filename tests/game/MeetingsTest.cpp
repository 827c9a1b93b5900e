/*
 * Lands pairs of tadpoles on prepared boards and checks which cells go, what is scored, and which
 * sounds and pauses the platform is asked for, then how the new score drives tick speed and rank.
 * A test starts a game, lays out the board, sets its platform hooks and calls Land, which returns
 * only when everything is resolved. The states in between can therefore be seen only from onCall
 * or onPause, and these must be set before Land. Columns run from 0 at the left, rows from 0 at
 * the top to 9 at the bottom. In board text a dot is an empty cell and -1 a cell marked for
 * removal.
 */
#include "GameFixture.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

struct LandingCase {
    // Becomes part of the GoogleTest name through the lambda at the end of the suite, so it must
    // be unique there and hold no spaces or punctuation.
    const char* name;
    // The last string is row 9, so with two strings the first one is row 8.
    std::vector<std::string> before; // bottom rows
    std::array<int, 4> pair;         // x0, y0, x1, y1
    // An answer that equals nothing else on the board, such as "x", only fills the second place of
    // the pair and shows where that cell ends up.
    std::array<const char*, 2> answers;
    // Only as many rows as are listed here get compared. List every row the pair or the old cells
    // reached, or a cell left higher up goes unnoticed.
    std::vector<std::string> after; // the same bottom rows once everything is resolved
    // At the start of a chain, a meeting with one neighbour gives 30 and one with two neighbours
    // gives 80. A second meeting with one neighbour gives 50.
    std::int32_t points;
    // Counts removal steps, not meetings: when both tadpoles of a pair meet a mother on landing,
    // the two meetings share one pause. Zero also means that no sound is expected.
    int pauses;
};

class LandingTest : public GameTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, MeetingsRemoveTheirCellsAndScore) {
    const LandingCase& c = GetParam();
    Start(1);
    SetBoard(game, c.before);
    std::vector<std::string> calls;
    // Set after Start and SetBoard, so the exact comparison of calls below covers the landing
    // alone.
    platform.onCall = [&](const std::string& call) { calls.push_back(call); };
    // The pair lists its four coordinates together, while Land wants each tadpole's answer
    // straight after its x and y.
    Land(c.pair[0], c.pair[1], c.answers[0], c.pair[2], c.pair[3], c.answers[1]);
    std::string expected;
    for (const auto& row : c.after) {
        expected += row + "\n";
    }
    // Board takes the first row to print: two listed rows give Board(8), which prints rows 8 and
    // 9.
    EXPECT_EQ(Board(10 - static_cast<int>(c.after.size())), expected);
    EXPECT_EQ(game.state.Score, c.points);
    EXPECT_EQ(game.view.scoreLabel.Caption, std::to_string(c.points));
    // A meeting sounds at once; then each removal step is painted before its pause.
    std::vector<std::string> expectedCalls;
    // One sound is expected for the whole landing, ahead of the first pause.
    if (c.pauses > 0) {
        expectedCalls.emplace_back("Sound 104");
    }
    for (int pause = 0; pause < c.pauses; ++pause) {
        expectedCalls.emplace_back("Pause 500");
    }
    EXPECT_EQ(calls, expectedCalls);
    // Falling means that the landing is over and the next pair is in play.
    EXPECT_EQ(game.phase(), Phase::Falling);
    // Removed cells are hidden and wear the frog mother again.
    for (const auto& cell : game.view.cells) {
        EXPECT_EQ(cell.Bitmap, kFrogMotherBitmap);
    }
}

// A meeting takes the unbroken straight run of equal answers through the landed cell. In the bend
// case the "5" landing on (1, 9) takes (0, 9) beside it but not (0, 8), which then sinks to row 9.
// A cell sinks by the number of cells removed below it, not to the floor: the "9" on row 7 loses
// one cell below and stops on row 8, keeping the gap under it.
INSTANTIATE_TEST_SUITE_P(
    Boards, LandingTest,
    ::testing::Values(
        LandingCase{"OneNeighbourScores30",
                    {". . 5 . . ."},
                    {3, 9, 4, 9},
                    {"5", "x"},
                    {". . . . x ."},
                    30,
                    1},
        LandingCase{"NeighboursOnBothSidesScore80",
                    {". . . . . .", "5 . 5 . . ."},
                    {1, 9, 1, 8},
                    {"5", "x"},
                    {". . . . . .", ". x . . . ."},
                    80,
                    1},
        LandingCase{"RunBelowTheCentre",
                    {". . . . . .", ". . . . . .", "6 . . . . .", "6 . . . . ."},
                    {0, 7, 0, 6},
                    {"6", "y"},
                    {". . . . . .", ". . . . . .", ". . . . . .", "y . . . . ."},
                    80,
                    1},
        // A tadpole slid in under an overhang finds its mother above it.
        LandingCase{"RunAboveTheCentre",
                    {". . . 5 . .", ". . . . . ."},
                    {3, 9, 4, 9},
                    {"5", "x"},
                    {". . . . . .", ". . . . x ."},
                    30,
                    1},
        // The lower twin finds one mother below and its twin above: three cells, n = 2.
        LandingCase{"VerticalTwinsOnAnEqualCell",
                    {". . . . . .", ". . . . . .", ". . 5 . . ."},
                    {2, 8, 2, 7},
                    {"5", "5"},
                    {". . . . . .", ". . . . . .", ". . . . . ."},
                    80,
                    1},
        LandingCase{
            "RunBrokenByAGap", {"5 . 5 5 . ."}, {4, 9, 5, 9}, {"5", "x"}, {"5 . . . . x"}, 80, 1},
        LandingCase{"RunBrokenByAnotherAnswer",
                    {"5 6 5 5 . ."},
                    {4, 9, 5, 9},
                    {"5", "x"},
                    {"5 6 . . . x"},
                    80,
                    1},
        LandingCase{"CornersDoNotMeet",
                    {". . 5 . . .", ". . 4 . . ."},
                    {0, 9, 1, 9},
                    {"x", "5"},
                    {". . 5 . . .", "x 5 4 . . ."},
                    0,
                    0},
        LandingCase{"ABendIsNotTakenAndSinksInstead",
                    {"5 . . . . .", "5 . . . . ."},
                    {1, 9, 1, 8},
                    {"5", "x"},
                    {". . . . . .", "5 x . . . ."},
                    30,
                    1},
        LandingCase{"BothTadpolesMeetDifferentMothers",
                    {"3 . . 4 . ."},
                    {1, 9, 2, 9},
                    {"3", "4"},
                    {". . . . . ."},
                    30 + 50,
                    1},
        LandingCase{"TwinTadpolesMeetEachOtherOnce",
                    {". . . . . ."},
                    {0, 9, 1, 9},
                    {"7", "7"},
                    {". . . . . ."},
                    30,
                    1},
        LandingCase{"DifferentQuestionsWithTheSameAnswerMeet",
                    {". 10 . . . ."},
                    {2, 9, 3, 9},
                    {"10", "x"},
                    {". . . x . ."},
                    30,
                    1},
        LandingCase{"ACellAboveAGapKeepsTheGapWhenItSinks",
                    {". 9 . . . .", ". . . . . .", ". 5 . . . ."},
                    {2, 9, 3, 9},
                    {"5", "x"},
                    {". . . . . .", ". 9 . . . .", ". . . x . ."},
                    30,
                    1}),
    [](const auto& tc) { return std::string(tc.param.name); });

using MeetingTest = GameTest;

// The landing "5" on (2, 9) meets the one on (1, 9). The "8" above that sinks from row 8 to row 9,
// next to the "8" on (0, 9), and makes the second meeting.
TEST_F(MeetingTest, ACascadeResolvesOneMeetingPerPauseWithAGrowingChain) {
    Start(1);
    SetBoard(game, {". 8 . . . .", "8 5 . . . ."});
    std::vector<std::string> marked;
    std::vector<int> bitmaps302;
    platform.onPause = [&] {
        {
            marked.push_back(Board(8));
            int count = 0;
            for (const auto& cell : game.view.cells) {
                // The condition adds 1 or 0, so this counts the cells that are both visible and
                // wearing the swimming picture during this pause.
                count += cell.Visible && cell.Bitmap == kSwimmingAwayBitmap;
            }
            bitmaps302.push_back(count);
        }
    };
    Land(2, 9, "5", 3, 9, "x");
    EXPECT_EQ(marked, (std::vector<std::string>{". 8 . . . .\n8 -1 -1 x . .\n",
                                                ". . . . . .\n-1 -1 . x . .\n"}));
    // Two each time, not two and then four: the cells of the first meeting have lost the picture
    // before the second is shown.
    EXPECT_EQ(bitmaps302, (std::vector<int>{2, 2}));
    // The chain keeps its count after the landing has been resolved, so it can be read here.
    EXPECT_EQ(game.state.Chain, 2);
    // With one neighbour each, the second meeting of the chain is worth 20 more than the first.
    EXPECT_EQ(game.state.Score, 30 + 50);
    EXPECT_EQ(platform.pauses.size(), 2u);
    for (const auto& pause : platform.pauses) {
        EXPECT_EQ(pause.phase, Phase::MeetingShown);
        EXPECT_EQ(pause.milliseconds, 500);
    }
    EXPECT_EQ(Board(9), ". . . x . .\n");
}

// One sinking can bring two meetings about at once. The board is looked over column by column,
// each from the top, so the meeting in the left columns goes first although the other lies in a
// higher row; each gets its own pause, and the chain grows with each.
TEST_F(MeetingTest, TwoMeetingsFromOneSinkingGoColumnByColumn) {
    Start(1);
    SetBoard(game, {". . . . 9 .", //
                    ". 3 . . 2 9", //
                    "3 6 . . 7 5", //
                    "1 4 8 1 4 8"});
    std::vector<std::string> calls;
    std::vector<std::string> painted;
    platform.onCall = [&](const std::string& call) {
        calls.push_back(call);
        if (call == "Pause 500") {
            painted.push_back(Board(6));
        }
    };
    Land(2, 8, "6", 3, 8, "7");
    // Both landing tadpoles meet in the first step, so four cells are marked in one pause. Then
    // the "3" sinks to row 8 beside the "3" in column 0, and the "9" sinks to row 7 beside the "9"
    // in column 5. These two meetings are shown one after the other.
    EXPECT_EQ(painted, (std::vector<std::string>{". . . . 9 .\n"
                                                 ". 3 . . 2 9\n"
                                                 "3 -1 -1 -1 -1 5\n"
                                                 "1 4 8 1 4 8\n",
                                                 ". . . . . .\n"
                                                 ". . . . 9 9\n"
                                                 "-1 -1 . . 2 5\n"
                                                 "1 4 8 1 4 8\n",
                                                 ". . . . . .\n"
                                                 ". . . . -1 -1\n"
                                                 ". . . . 2 5\n"
                                                 "1 4 8 1 4 8\n"}));
    // Four meetings make one sound and three pauses, because the pair's own two share the first
    // pause.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Sound 104", "Pause 500", "Pause 500", "Pause 500"}));
    EXPECT_EQ(Board(6), ". . . . . .\n"
                        ". . . . . .\n"
                        ". . . . 2 5\n"
                        "1 4 8 1 4 8\n");
    EXPECT_EQ(game.state.Chain, 4);
    // Each of the four meetings has one neighbour, and each step of the chain adds 20.
    EXPECT_EQ(game.state.Score, 30 + 50 + 70 + 90);
}

TEST_F(MeetingTest, TheNextPairIsDealtOnlyOnceEverythingIsResolved) {
    Start(1);
    SetBoard(game, {". . 5 . . ."});
    // Starts as true so that the test also fails if no pause ever comes.
    bool pairShownInPause = true;
    platform.onPause = [&] { pairShownInPause = game.view.tadpoles[0].Visible; };
    Land(3, 9, "5", 4, 9, "x");
    EXPECT_FALSE(pairShownInPause);
    EXPECT_TRUE(game.view.tadpoles[0].Visible);
    EXPECT_TRUE(game.ticking());
}

struct SpeedCase {
    int level; // 0 Low, 1 Medium, 2 High
    std::int32_t scoreBefore;
    // In milliseconds, and read after the 30 points have been added to scoreBefore.
    int interval; // after a meeting worth 30 points
};

class SpeedTest : public GameTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, EachMeetingSetsTheTickFromScoreAndLevel) {
    const SpeedCase& c = GetParam();
    game.chooseLevel(c.level);
    Start(1);
    // The level was chosen before Start, yet it does not count until the first meeting.
    EXPECT_EQ(game.tickInterval(), 2000) << "every game starts at the Low speed";
    game.state.Score = c.scoreBefore;
    // Brings the rank level with the score, one for each full 2000. With 8990 and rank 0 the
    // meeting would also pass a mark and play the reward; with rank 4 the next mark is 10000,
    // which 9020 does not reach.
    game.state.Rank = static_cast<std::int16_t>(c.scoreBefore / 2000);
    Land(0, 9, "x", 1, 9, "y");
    EXPECT_EQ(game.tickInterval(), 2000) << "a landing without a meeting keeps the speed";
    // The "x" lands on the "x" from the landing before and meets it, while "w" on "y" does
    // nothing.
    Land(0, 8, "x", 1, 8, "w");
    EXPECT_EQ(game.tickInterval(), c.interval);
}

// The cases fit 2000 less 600 for each level and 200 for each full thousand of score, but never
// under 200. So 990 + 30 = 1020 gives 1800, and level 2 at 3030 gives 2000 - 1200 - 600 = 200.
INSTANTIATE_TEST_SUITE_P(Stages, SpeedTest,
                         ::testing::Values(SpeedCase{0, 0, 2000}, SpeedCase{0, 990, 1800},
                                           SpeedCase{1, 0, 1400}, SpeedCase{2, 0, 800},
                                           SpeedCase{0, 8990, 200}, SpeedCase{0, 20000, 200},
                                           SpeedCase{2, 3000, 200}));

TEST_F(MeetingTest, ALevelChosenInAGameChangesTheTickAtOnce) {
    Start(1);
    // Unlike a level chosen before the start, this one takes effect without waiting for a meeting.
    game.chooseLevel(2);
    EXPECT_EQ(game.tickInterval(), 800);
    EXPECT_TRUE(game.ticking());
    EXPECT_EQ(game.view.LevelChecked, (std::array<bool, 3>{false, false, true}));
    game.chooseLevel(0);
    EXPECT_EQ(game.tickInterval(), 2000);
    EXPECT_EQ(game.state.LevelOffset, 0);
    EXPECT_EQ(game.view.LevelChecked, (std::array<bool, 3>{true, false, false}));
}

struct RankCase {
    std::int32_t scoreBefore;
    std::int16_t rankBefore;
    std::int16_t rankAfter;
    int portrait;
};

class RankTest : public GameTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankTest, EachMarkPlaysTheRewardToItsEndBeforeTheGameGoesOn) {
    const RankCase& c = GetParam();
    Start(1);
    game.state.Score = c.scoreBefore;
    game.state.Rank = c.rankBefore;
    // Gives the portrait the picture that belongs to the starting rank. Ranks from 4 up share 244,
    // so going from 4 to 5 leaves the picture as it is.
    game.view.rankPortrait.Bitmap = c.rankBefore >= 4 ? 244 : 204 + 10 * c.rankBefore;
    // Set along with the score, so that the label has the old value to keep during the reward:
    // "1970" while it plays and "2000" afterwards.
    game.view.scoreLabel.Caption = std::to_string(c.scoreBefore);
    SetBoard(game, {". . 5 . . ."});
    std::string scoreShownDuringTheReward;
    platform.onCall = [&](const std::string& call) {
        // The length tells the two pauses apart: 2000 for the reward, 500 for a meeting.
        if (call == "Pause 2000") {
            scoreShownDuringTheReward = game.view.scoreLabel.Caption;
        }
    };
    Land(3, 9, "5", 4, 9, "x");
    // The new score is shown once the applause is over.
    EXPECT_EQ(scoreShownDuringTheReward, std::to_string(c.scoreBefore));
    EXPECT_EQ(game.view.scoreLabel.Caption, std::to_string(c.scoreBefore + 30));
    EXPECT_EQ(game.state.Rank, c.rankAfter);
    EXPECT_EQ(game.view.rankPortrait.Bitmap, c.portrait);
    EXPECT_FALSE(game.view.rankPortrait.Visible);
    // The reward holds the game for two seconds, before the meeting sound and the pause.
    ASSERT_EQ(platform.sounds.size(), 2u);
    EXPECT_EQ(platform.sounds[0].number, kRewardSound);
    ASSERT_FALSE(platform.pauses.empty());
    EXPECT_EQ(platform.pauses[0].phase, Phase::RankReward);
    EXPECT_EQ(platform.sounds[1].number, kMeetingSound);
    EXPECT_EQ(platform.sounds[1].at, platform.sounds[0].at + 2000);
}

// Marks lie 2000 apart, and reaching one exactly is enough: 1970 + 30 = 2000 raises rank 0 to 1.
INSTANTIATE_TEST_SUITE_P(Marks, RankTest,
                         ::testing::Values(RankCase{1970, 0, 1, 214}, RankCase{3990, 1, 2, 224},
                                           RankCase{5990, 2, 3, 234}, RankCase{7990, 3, 4, 244},
                                           RankCase{9990, 4, 5, 244}, RankCase{13990, 6, 7, 244},
                                           // Two marks passed at once still count as one.
                                           RankCase{3990, 0, 1, 214}));

TEST_F(MeetingTest, NoRewardBelowTheNextMark) {
    Start(1);
    // 1900 + 30 = 1930 stays short of 2000, so the meeting sound is the only one.
    game.state.Score = 1900;
    SetBoard(game, {". . 5 . . ."});
    Land(3, 9, "5", 4, 9, "x");
    EXPECT_EQ(game.state.Rank, 0);
    ASSERT_EQ(platform.sounds.size(), 1u);
    EXPECT_EQ(platform.sounds[0].number, kMeetingSound);
}

TEST_F(MeetingTest, EmptyCellsNeverMeet) {
    Start(1);
    SetBoard(game, {". . . . . ."});
    // Calls the check directly on an empty cell whose neighbours are empty too. It must find no
    // meeting and leave board and score alone.
    EXPECT_FALSE(GameTestSeam::CheckMeeting(game, 2, 9, ""));
    EXPECT_EQ(Board(9), ". . . . . .\n");
    EXPECT_EQ(game.state.Score, 0);
}

} // namespace
} // namespace pondwise::testing
