#include "Bot.h"
#include "Invariants.h"
#include "ReferenceTick.h"
#include "VirtualPlatform.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

std::vector<std::pair<int, int>> MarkedCells(const GameState& s) {
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < s.Cols; ++x) {
        for (int y = 0; y < s.Rows; ++y) {
            if (s.cell(x, y) == kMarked) {
                cells.emplace_back(x, y);
            }
        }
    }
    return cells;
}

std::string Describe(const std::vector<std::string>& broken) {
    std::string text;
    for (const auto& line : broken) {
        text += line + "; ";
    }
    return text;
}

// Many whole games by a seeded bot on every set. After every step the state must be sound, and
// every tick must do what a second, plain working of the rules says: the same board, the same
// cells removed at each pause, the same score, chain, rank and speed.
class LongRunTest : public ::testing::TestWithParam<int> {};

TEST_P(LongRunTest, BotGamesKeepTheInvariantsAndAgreeWithTheReference) {
    const int problemSet = GetParam();
    VirtualPlatform platform(static_cast<std::uint32_t>(1000 + problemSet));
    Game game(platform);
    game.Form_Load("/pond/");
    Bot bot(game, platform, static_cast<std::uint32_t>(problemSet));

    std::vector<std::vector<std::pair<int, int>>> removedAtPauses;
    platform.onPause = [&] {
        const auto broken = BrokenPauseInvariants(game);
        ASSERT_TRUE(broken.empty()) << Describe(broken);
        if (game.state.Running && platform.doEventsCalls > 0) {
            const auto marked = MarkedCells(game.state);
            if (!marked.empty() && (removedAtPauses.empty() || removedAtPauses.back() != marked)) {
                removedAtPauses.push_back(marked);
            }
        }
    };

    constexpr int kGames = 30;
    int ticksChecked = 0;
    int meetings = 0;
    for (int g = 0; g < kGames; ++g) {
        // Levels change between games so every speed rule is exercised.
        const std::array<void (Game::*)(), 3> levels{&Game::j1_Click, &Game::j2_Click,
                                                     &Game::j3_Click};
        (game.*levels[static_cast<std::size_t>(g % 3)])();
        game.b1_Click(problemSet);
        bool ended = false;
        for (int step = 0; step < 100000 && !ended; ++step) {
            const Bot::Step next = bot.choose();
            const bool ticks = (next == Bot::Step::Tick && game.view.Timer1.Enabled) ||
                               (next == Bot::Step::Down && game.state.DownOk);
            const GameState before = game.state;
            const TickOutcome expected = PredictTick(before, game.view.Timer1.Interval);
            const std::size_t sleepsBefore = platform.sleeps.size();
            const auto rewardsBefore =
                std::count_if(platform.sounds.begin(), platform.sounds.end(),
                              [](const auto& s) { return s.number == kRewardSound; });
            removedAtPauses.clear();

            bot.play(next);

            const auto broken = BrokenInvariants(game);
            ASSERT_TRUE(broken.empty())
                << "game " << g << " step " << step << ": " << Describe(broken);
            if (!ticks) {
                continue;
            }
            ++ticksChecked;
            if (expected.gameOver) {
                ASSERT_FALSE(game.state.Running);
                ASSERT_FALSE(platform.results.empty());
                EXPECT_EQ(platform.results.back().problemSet, problemSet);
                EXPECT_EQ(platform.results.back().score, before.Score);
                ended = true;
                continue;
            }
            for (int x = 0; x < GameState::kCols; ++x) {
                for (int y = 0; y < GameState::kRows; ++y) {
                    ASSERT_EQ(
                        game.state.cell(x, y),
                        expected.board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)])
                        << "cell (" << x << ", " << y << ") in game " << g << " step " << step;
                }
            }
            ASSERT_EQ(game.state.Score, expected.score);
            ASSERT_EQ(game.state.Rank, expected.rank);
            ASSERT_EQ(game.view.Timer1.Interval, expected.interval);
            ASSERT_EQ(game.view.Label1.Caption, std::to_string(expected.score));
            if (expected.settled) {
                ASSERT_EQ(game.state.Chain, expected.chain);
            }
            const auto pauses =
                std::count(platform.sleeps.begin() + static_cast<long>(sleepsBefore),
                           platform.sleeps.end(), 500);
            ASSERT_EQ(pauses, expected.removalSteps);
            ASSERT_EQ(removedAtPauses, expected.removed);
            const auto rewards =
                std::count_if(platform.sounds.begin(), platform.sounds.end(),
                              [](const auto& s) { return s.number == kRewardSound; });
            ASSERT_EQ(rewards - rewardsBefore, expected.rewardSounds);
            meetings += expected.removalSteps;
        }
        ASSERT_TRUE(ended) << "game " << g << " did not end";
    }
    EXPECT_EQ(platform.results.size(), static_cast<std::size_t>(kGames));
    // The run must really have exercised the rules it claims to check.
    EXPECT_GT(ticksChecked, kGames * 20);
    EXPECT_GT(meetings, kGames);
}

INSTANTIATE_TEST_SUITE_P(EverySet, LongRunTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& tc) { return "Set" + std::to_string(tc.param); });

} // namespace
} // namespace pondwise::testing
