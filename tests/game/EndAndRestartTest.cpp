#include "GameFixture.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

using EndTest = GameTest;

// A board whose entry cell (2, 0) is taken, with nothing that can meet.
void FillTheEntry(Game& game) {
    SetBoard(game, {". . p . . .", ". . q . . .", ". . p . . .", ". . q . . .", ". . p . . .",
                    ". . q . . .", ". . p . . .", ". . q . . .", ". . p . . .", ". . q . . ."});
}

TEST_F(EndTest, AnOccupiedEntryCellEndsTheGameWithAVisibleSweep) {
    Start(3);
    game.state.Score = 470;
    game.view.Label1.Caption = "470";
    FillTheEntry(game);
    const std::string boardBefore = Board(0);
    const auto pairBefore = game.state.PairY;
    std::vector<int> shownAtEachStep;
    platform.onPause = [&] {
        if (platform.doEventsCalls > static_cast<int>(shownAtEachStep.size())) {
            int shown = 0;
            for (const auto& cell : game.view.PicRes) {
                shown += cell.Visible;
            }
            shownAtEachStep.push_back(shown);
        }
    };
    ASSERT_TRUE(game.view.LabB[0].Visible && game.view.LabB[1].Visible);
    ASSERT_TRUE(platform.advanceToNextTick());
    game.Timer1_Timer();

    EXPECT_FALSE(game.state.Running);
    EXPECT_FALSE(game.view.Timer1.Enabled);
    EXPECT_FALSE(game.view.PicB[0].Visible || game.view.PicB[1].Visible);
    EXPECT_FALSE(game.view.LabB[0].Visible || game.view.LabB[1].Visible);
    EXPECT_EQ(game.state.PairY, pairBefore) << "nothing moves in the tick that ends the game";
    // Cell after cell, from the top-left, each painted before the next: 60 steps of 8 ms.
    ASSERT_EQ(shownAtEachStep.size(), 60u);
    for (std::size_t p = 0; p < 60; ++p) {
        EXPECT_GE(shownAtEachStep[p], static_cast<int>(p) + 1);
    }
    EXPECT_EQ(platform.sleeps, std::vector<int>(60, 8));
    for (const auto& cell : game.view.PicRes) {
        EXPECT_TRUE(cell.Visible);
        EXPECT_TRUE(cell.Printed.empty());
        EXPECT_EQ(cell.Bitmap, kFrogMotherBitmap);
    }
    for (const auto& label : game.view.LabRes) {
        EXPECT_TRUE(label.Caption.empty());
    }
    EXPECT_EQ(Board(0), boardBefore) << "the ended game's answers stay until the next start";
    ASSERT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(platform.results[0].problemSet, 3);
    EXPECT_EQ(platform.results[0].score, 470);
    EXPECT_EQ(game.view.Label1.Caption, "470");
}

TEST_F(EndTest, AfterTheEndNoKeyActsAndTheSetStaysChosen) {
    Start(4);
    FillTheEntry(game);
    game.Form_KeyDown(kKeyDown, 0); // Down ends the game like a regular tick
    ASSERT_FALSE(game.state.Running);
    const auto x = game.state.PairX;
    const auto left = game.view.PicB[0].Left;
    for (int key : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) {
        game.Form_KeyDown(key, 0);
    }
    EXPECT_EQ(game.state.PairX, x);
    EXPECT_EQ(game.view.PicB[0].Left, left);
    EXPECT_EQ(game.state.ProblemSet, 4);
    EXPECT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(platform.results[0].score, 0) << "a score of 0 is handed on like any other";
}

TEST_F(EndTest, StartingAgainInAGameClearsEverythingAndHandsNoResult) {
    Start(1);
    SetBoard(game, {"3 . 4 . 5 ."});
    game.state.Score = 120;
    game.j2_Click();
    Start(5);
    EXPECT_EQ(Board(9), ". . . . . .\n");
    EXPECT_EQ(game.state.Score, 0);
    EXPECT_EQ(game.view.Label1.Caption, "0");
    EXPECT_EQ(game.state.LevelOffset, 3000) << "the level is kept from game to game";
    EXPECT_EQ(game.view.Timer1.Interval, 2000);
    EXPECT_TRUE(platform.results.empty());
    EXPECT_EQ(game.view.StartChecked,
              (std::array<bool, 6>{false, false, false, false, false, true}));
}

TEST_F(EndTest, StartItemsMoveTheirCheckMark) {
    EXPECT_EQ(game.view.StartChecked, (std::array<bool, 6>{}));
    EXPECT_EQ(game.view.LevelChecked, (std::array<bool, 3>{true, false, false}));
    Start(3);
    EXPECT_EQ(game.view.StartChecked,
              (std::array<bool, 6>{false, false, false, true, false, false}));
    EXPECT_EQ(game.state.QuestionCount, 45);
    EXPECT_EQ(game.state.Questions[0], "10-1");
    Start(3);
    EXPECT_EQ(game.view.StartChecked,
              (std::array<bool, 6>{false, false, false, true, false, false}));
    Start(1);
    Start(4);
    EXPECT_EQ(game.view.StartChecked,
              (std::array<bool, 6>{false, false, false, false, true, false}));
}

using HeldStartTest = GameTest;

TEST_F(HeldStartTest, AStartChosenInsideACascadeWaitsUntilTheRulesReturn) {
    Start(1);
    SetBoard(game, {". 8 . . . .", "8 5 . . . ."});
    bool startedInsidePause = false;
    platform.queueEvent([&] {
        game.b1_Click(3);
        startedInsidePause = game.state.ProblemSet == 3;
        game.j2_Click(); // a level choice at that moment takes effect at once
        EXPECT_EQ(game.state.LevelOffset, 3000);
    });
    Land(2, 9, "5", 3, 9, "x");
    EXPECT_FALSE(startedInsidePause);
    EXPECT_EQ(platform.sleeps, (std::vector<int>{500, 500})) << "the cascade ran to its end";
    // Then the new game began, with its own first pair, not replaced by a later deal.
    EXPECT_EQ(game.state.ProblemSet, 3);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_TRUE(game.state.isEmpty(x, y));
        }
    }
    EXPECT_EQ(game.state.Score, 0);
    for (const auto& cell : game.view.PicRes) {
        EXPECT_FALSE(cell.Visible);
        EXPECT_EQ(cell.Bitmap, kFrogMotherBitmap);
    }
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_TRUE(game.view.PicB[0].Printed.find('-') != std::string::npos)
        << "the falling pair carries a subtraction of the new set: " << game.view.PicB[0].Printed;
    EXPECT_EQ(game.view.Timer1.Interval, 2000);
    EXPECT_TRUE(platform.results.empty());
}

TEST_F(HeldStartTest, AStartChosenInsideTheSweepComesAfterTheResultIsHandedOn) {
    Start(2);
    game.state.Score = 90;
    FillTheEntry(game);
    platform.queueEvent([&] { game.b1_Click(5); });
    platform.onPause = [&] {
        EXPECT_FALSE(game.state.Running) << "no new game may begin inside the sweep";
    };
    ASSERT_TRUE(platform.advanceToNextTick());
    game.Timer1_Timer();
    platform.onPause = nullptr;
    ASSERT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(platform.results[0].problemSet, 2);
    EXPECT_EQ(platform.results[0].score, 90);
    EXPECT_TRUE(game.state.Running);
    EXPECT_EQ(game.state.ProblemSet, 5);
    EXPECT_EQ(platform.sleeps.size(), 60u);
    for (const auto& cell : game.view.PicRes) {
        EXPECT_FALSE(cell.Visible) << "the sweep does not cover the new game's board";
    }
}

} // namespace
} // namespace pondwise::testing
