#include "GameFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

using EndTest = GameTest;

// Fills the given columns to the top with cells that cannot meet.
void FillColumns(Game& game, const std::vector<int>& columns) {
    std::vector<std::string> rows;
    for (int y = 0; y < game.state.Rows; ++y) {
        std::string row;
        for (int x = 0; x < game.state.Cols; ++x) {
            const bool filled = std::find(columns.begin(), columns.end(), x) != columns.end();
            row += std::string(filled ? (y % 2 == 0 ? "p" : "q") : ".") + " ";
        }
        rows.push_back(row);
    }
    SetBoard(game, rows);
}

// A board whose entry cell (2, 0) is taken.
void FillTheEntry(Game& game) {
    FillColumns(game, {2});
}

// Which cells the sweep has covered so far, "#" for a cell that shows a blank frog mother.
std::string Swept(const Game& game) {
    std::string swept;
    for (int p = 0; p < DisplayModel::kCells; ++p) {
        const auto cell = static_cast<std::size_t>(p);
        const bool blank = game.view.cells[cell].Visible && game.view.cells[cell].Printed.empty();
        swept += blank ? '#' : '.';
    }
    return swept;
}

TEST_F(EndTest, AnOccupiedEntryCellEndsTheGameWithAVisibleSweep) {
    Start(3);
    game.state.Score = 470;
    game.view.scoreLabel.Caption = "470";
    FillTheEntry(game);
    const std::string boardBefore = Board(0);
    const auto pairBefore = game.state.PairY;
    std::vector<std::string> calls;
    std::vector<std::string> sweptAtEachPaint;
    std::string sweptAtTheHandOff;
    platform.onCall = [&](const std::string& call) {
        calls.push_back(call);
        if (call == "Pause 8") {
            sweptAtEachPaint.push_back(Swept(game));
        } else if (call.starts_with("Result")) {
            sweptAtTheHandOff = Swept(game);
        }
    };
    ASSERT_TRUE(TickAndPassPauses(game, platform));

    EXPECT_FALSE(game.state.Running);
    EXPECT_FALSE(game.ticking());
    EXPECT_FALSE(game.view.tadpoles[0].Visible || game.view.tadpoles[1].Visible);
    EXPECT_EQ(game.state.PairY, pairBefore) << "nothing moves in the tick that ends the game";
    // Cell after cell, from the top-left to the bottom-right, each painted before its 8 ms;
    // the leaderboard hears of the result only once the board is covered.
    std::vector<std::string> expectedCalls;
    std::vector<std::string> expectedSweep;
    for (std::size_t p = 0; p < 60; ++p) {
        expectedCalls.emplace_back("Pause 8");
        expectedSweep.push_back(std::string(p + 1, '#') + std::string(59 - p, '.'));
    }
    expectedCalls.emplace_back("Result 3 470");
    EXPECT_EQ(calls, expectedCalls);
    EXPECT_EQ(sweptAtEachPaint, expectedSweep);
    EXPECT_EQ(sweptAtTheHandOff, std::string(60, '#'));
    for (const auto& cell : game.view.cells) {
        EXPECT_TRUE(cell.Visible);
        EXPECT_TRUE(cell.Printed.empty());
        EXPECT_EQ(cell.Bitmap, kFrogMotherBitmap);
    }
    EXPECT_EQ(Board(0), boardBefore) << "the ended game's answers stay until the next start";
    ASSERT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(platform.results[0].problemSet, 3);
    EXPECT_EQ(platform.results[0].score, 470);
    EXPECT_EQ(game.view.scoreLabel.Caption, "470");
}

struct EntryCase {
    const char* name;
    std::vector<int> filledColumns;
    bool ends;
};

class EntryTest : public GameTest, public ::testing::WithParamInterface<EntryCase> {};

// Only the two entry cells decide whether a new pair can come in.
TEST_P(EntryTest, ATickEndsTheGameExactlyWhenAnEntryCellIsTaken) {
    const EntryCase& c = GetParam();
    Start(2);
    FillColumns(game, c.filledColumns);
    ASSERT_TRUE(TickAndPassPauses(game, platform));
    EXPECT_EQ(game.state.Running, !c.ends);
    EXPECT_EQ(platform.results.size(), c.ends ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Boards, EntryTest,
                         ::testing::Values(EntryCase{"LeftEntryCellTaken", {2}, true},
                                           EntryCase{"RightEntryCellTaken", {3}, true},
                                           EntryCase{"CellsBesideTheEntryTaken", {1, 4}, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(EndTest, AfterTheEndNoKeyActsAndTheSetStaysChosen) {
    Start(4);
    FillTheEntry(game);
    Press(PlayerMove::DropOneRow); // Down ends the game like a regular tick
    ASSERT_FALSE(game.state.Running);
    const auto x = game.state.PairX;
    const auto column = game.view.tadpoles[0].column;
    for (PlayerMove move : {PlayerMove::ShiftLeft, PlayerMove::ShiftRight, PlayerMove::Turn,
                            PlayerMove::DropOneRow}) {
        Press(move);
    }
    EXPECT_EQ(game.state.PairX, x);
    EXPECT_EQ(game.view.tadpoles[0].column, column);
    EXPECT_EQ(game.state.ProblemSet, 4);
    EXPECT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(platform.results[0].score, 0) << "a score of 0 is handed on like any other";
}

TEST_F(EndTest, StartingAgainInAGameClearsEverythingAndHandsNoResult) {
    Start(1);
    SetBoard(game, {"3 . 4 . 5 ."});
    game.state.Score = 120;
    game.chooseLevel(1);
    Start(5);
    EXPECT_EQ(Board(9), ". . . . . .\n");
    EXPECT_EQ(game.state.Score, 0);
    EXPECT_EQ(game.view.scoreLabel.Caption, "0");
    EXPECT_EQ(game.state.LevelOffset, 3000) << "the level is kept from game to game";
    EXPECT_EQ(game.tickInterval(), 2000);
    EXPECT_TRUE(platform.results.empty());
    EXPECT_EQ(game.view.StartChecked, OnlyStartItemChecked(5));
}

// Rank marks count within one game: the second game rewards its own 2000 points again.
TEST_F(EndTest, EachGameEarnsItsRankMarksAfresh) {
    Start(1);
    game.state.Score = 1970;
    SetBoard(game, {". . 5 . . ."});
    Land(3, 9, "5", 4, 9, "x");
    ASSERT_EQ(game.view.rankPortrait.Bitmap, 214);

    Start(1);
    EXPECT_EQ(game.view.rankPortrait.Bitmap, 204);
    game.state.Score = 1970; // as if earned in this game
    platform.sounds.clear();
    SetBoard(game, {". . 5 . . ."});
    Land(3, 9, "5", 4, 9, "x");
    ASSERT_FALSE(platform.sounds.empty());
    EXPECT_EQ(platform.sounds[0].number, kRewardSound);
    EXPECT_EQ(game.view.rankPortrait.Bitmap, 214);
}

TEST_F(EndTest, StartItemsMoveTheirCheckMark) {
    EXPECT_EQ(game.view.StartChecked, (std::array<bool, kStartItemSlots>{}));
    EXPECT_EQ(game.view.LevelChecked, (std::array<bool, 3>{true, false, false}));
    Start(3);
    EXPECT_EQ(game.view.StartChecked, OnlyStartItemChecked(3));
    EXPECT_EQ(game.state.QuestionCount, 45);
    EXPECT_EQ(game.state.Questions[0], "10-1");
    Start(3);
    EXPECT_EQ(game.view.StartChecked, OnlyStartItemChecked(3));
    Start(1);
    Start(4);
    EXPECT_EQ(game.view.StartChecked, OnlyStartItemChecked(4));
}

using HeldStartTest = GameTest;

TEST_F(HeldStartTest, AStartChosenInsideACascadeWaitsUntilTheRulesReturn) {
    Start(1);
    SetBoard(game, {". 8 . . . .", "8 5 . . . ."});
    bool startedInsidePause = false;
    std::vector<int> offsetAtPauses;
    platform.onPause = [&] {
        offsetAtPauses.push_back(game.state.LevelOffset);
        startedInsidePause = startedInsidePause || game.state.ProblemSet == 3;
    };
    platform.queueEvent([&] {
        game.chooseProblemSet(3);
        game.chooseLevel(1);
    });
    Land(2, 9, "5", 3, 9, "x");
    EXPECT_FALSE(startedInsidePause);
    // The level was chosen after the Start, so it waits behind it: the cascade runs to its end
    // at the old level.
    EXPECT_EQ(offsetAtPauses, (std::vector<int>{0, 0})) << "the cascade ran to its end";
    // Then the new game began, with its own first pair, not replaced by a later deal.
    EXPECT_EQ(game.state.ProblemSet, 3);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_TRUE(game.state.isEmpty(x, y));
        }
    }
    EXPECT_EQ(game.state.Score, 0);
    for (const auto& cell : game.view.cells) {
        EXPECT_FALSE(cell.Visible);
        EXPECT_EQ(cell.Bitmap, kFrogMotherBitmap);
    }
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_TRUE(game.view.tadpoles[0].Printed.find('-') != std::string::npos)
        << "the falling pair carries a subtraction of the new set: "
        << game.view.tadpoles[0].Printed;
    // The level then came into force in the new game.
    EXPECT_EQ(game.tickInterval(), 1400);
    EXPECT_EQ(game.state.LevelOffset, 3000);
    EXPECT_TRUE(platform.results.empty());
}

TEST_F(HeldStartTest, AStartChosenInsideTheSweepComesAfterTheResultIsHandedOn) {
    Start(2);
    game.state.Score = 90;
    FillTheEntry(game);
    platform.queueEvent([&] { game.chooseProblemSet(5); });
    platform.onPause = [&] {
        EXPECT_FALSE(game.state.Running) << "no new game may begin inside the sweep";
    };
    ASSERT_TRUE(TickAndPassPauses(game, platform));
    platform.onPause = nullptr;
    ASSERT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(platform.results[0].problemSet, 2);
    EXPECT_EQ(platform.results[0].score, 90);
    EXPECT_TRUE(game.state.Running);
    EXPECT_EQ(game.state.ProblemSet, 5);
    EXPECT_EQ(platform.pauses.size(), 60u);
    for (const auto& cell : game.view.cells) {
        EXPECT_FALSE(cell.Visible) << "the sweep does not cover the new game's board";
    }
}

// Where the two menu choices are made: inside which wait of the game that runs.
enum class Wait { Meeting, MeetingThenCascade, RankReward, EndSweep };

struct ChoicesCase {
    const char* name;
    Wait wait;
    bool startFirst;
    // What the new game runs with: the tick, and the level that carries the check mark.
    int tickMs;
};

void PrintTo(const ChoicesCase& c, std::ostream* out) {
    *out << c.name;
}

class ChoicesInAWaitTest : public GameTest, public ::testing::WithParamInterface<ChoicesCase> {
  protected:
    // Plays the game from the low level into the wait, where the choices are made.
    void PlayIntoTheWait(Wait wait) {
        Start(1);
        switch (wait) {
        case Wait::Meeting:
            SetBoard(game, {". . 5 . . ."});
            Land(2, 8, "5", 3, 9, "x");
            break;
        case Wait::MeetingThenCascade:
            // The "5" meets; the "8" above it sinks beside the other "8" and meets in turn.
            SetBoard(game, {". 8 . . . .", "8 5 . . . ."});
            Land(2, 9, "5", 3, 9, "x");
            break;
        case Wait::RankReward:
            game.state.Score = 1990;
            SetBoard(game, {". . 5 . . ."});
            Land(2, 8, "5", 3, 9, "x");
            break;
        case Wait::EndSweep:
            FillTheEntry(game);
            ASSERT_TRUE(TickAndPassPauses(game, platform));
            break;
        }
    }
};

// A Start choice made in a wait is held until the rules' work is done; the choices kept with it
// come into force in the order they were made, once it has run. A new game is low speed until its
// first meeting, whatever the level: a level chosen after the Start takes effect at once.
TEST_P(ChoicesInAWaitTest, ComeIntoForceInTheOrderTheyWereMade) {
    const ChoicesCase& c = GetParam();
    std::vector<Phase> waitsOfTheChoices;
    platform.onPause = [&] {
        if (!waitsOfTheChoices.empty()) {
            return;
        }
        waitsOfTheChoices.push_back(game.phase());
        platform.queueEvent([&] {
            if (c.startFirst) {
                game.chooseProblemSet(3);
                game.chooseLevel(2);
            } else {
                game.chooseLevel(2);
                game.chooseProblemSet(3);
            }
        });
    };
    PlayIntoTheWait(c.wait);
    const Phase expectedWait = c.wait == Wait::RankReward ? Phase::RankReward
                               : c.wait == Wait::EndSweep ? Phase::EndSweep
                                                          : Phase::MeetingShown;
    ASSERT_EQ(waitsOfTheChoices, std::vector<Phase>{expectedWait});

    EXPECT_TRUE(game.state.Running);
    EXPECT_EQ(game.state.ProblemSet, 3);
    EXPECT_EQ(game.state.Score, 0) << "the new game runs";
    EXPECT_TRUE(game.view.StartChecked[3]);
    EXPECT_EQ(game.view.LevelChecked, (std::array<bool, 3>{false, false, true}));
    EXPECT_TRUE(game.ticking());
    EXPECT_EQ(game.tickInterval(), c.tickMs);
    EXPECT_EQ(game.nextDeadline(), platform.now + c.tickMs);
}

INSTANTIATE_TEST_SUITE_P(
    WaitsAndOrders, ChoicesInAWaitTest,
    ::testing::Values(ChoicesCase{"MeetingStartThenLevel", Wait::Meeting, true, 800},
                      ChoicesCase{"MeetingLevelThenStart", Wait::Meeting, false, 2000},
                      ChoicesCase{"CascadeStartThenLevel", Wait::MeetingThenCascade, true, 800},
                      ChoicesCase{"CascadeLevelThenStart", Wait::MeetingThenCascade, false, 2000},
                      ChoicesCase{"RewardStartThenLevel", Wait::RankReward, true, 800},
                      ChoicesCase{"RewardLevelThenStart", Wait::RankReward, false, 2000},
                      ChoicesCase{"SweepStartThenLevel", Wait::EndSweep, true, 800},
                      ChoicesCase{"SweepLevelThenStart", Wait::EndSweep, false, 2000}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace pondwise::testing
