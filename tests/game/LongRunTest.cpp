#include "AimingBot.h"
#include "Bot.h"
#include "Invariants.h"
#include "ReferenceTick.h"
#include "VirtualPlatform.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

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

long RewardSounds(const VirtualPlatform& platform) {
    return std::count_if(platform.sounds.begin(), platform.sounds.end(),
                         [](const auto& s) { return s.number == kRewardSound; });
}

// What the games of a run reached, so a run can show it exercised what it claims to check.
struct Reached {
    int games = 0;
    int ticks = 0;
    int removalSteps = 0;
    std::int32_t bestScore = 0;
    std::int16_t bestRank = 0;
    std::set<int> intervals;
};

// Whole games on one set, every step checked: after each step the state must be sound, and
// every tick must do what a second, plain working of the rules says, counting score, rank and
// speed from the game's own start: the same board, the same cells removed at each pause, the
// same score, chain, rank, portrait, speed and reward sounds.
class CheckedGames {
  public:
    explicit CheckedGames(int problemSet)
        : problemSet_(problemSet), platform(static_cast<std::uint32_t>(1000 + problemSet)) {
        platform.onPause = [this] {
            const auto broken = BrokenPauseInvariants(game);
            ASSERT_TRUE(broken.empty()) << Describe(broken);
            if (game.phase() == Phase::MeetingShown) {
                const auto marked = MarkedCells(game.state);
                if (!marked.empty() &&
                    (removedAtPauses_.empty() || removedAtPauses_.back() != marked)) {
                    removedAtPauses_.push_back(marked);
                }
            }
        };
    }

    template <typename Player> void play(int level, Player& player, Reached& reached) {
        game.chooseLevel(level);
        game.chooseProblemSet(problemSet_);
        ++reached.games;
        // The reference's own count since this game began.
        std::int32_t score = 0;
        std::int16_t rank = 0;
        int interval = 2000;
        for (int step = 0; step < 200000; ++step) {
            const Bot::Step next = player.choose();
            const bool ticks = (next == Bot::Step::Tick && game.ticking()) ||
                               (next == Bot::Step::Down && game.phase() == Phase::Falling);
            GameState before = game.state;
            before.Score = score;
            before.Rank = rank;
            const TickOutcome expected = PredictTick(before, interval);
            const std::size_t pausesBefore = platform.pauses.size();
            const long rewardsBefore = RewardSounds(platform);
            removedAtPauses_.clear();
            const int handedBefore = platform.handedOn;

            player.play(next);

            const auto broken = BrokenInvariants(game);
            ASSERT_TRUE(broken.empty()) << "step " << step << ": " << Describe(broken);
            if (!ticks) {
                continue;
            }
            // A key pressed inside this tick's last pause acts on the next pair once the game
            // waits again, which a single tick of the reference does not foresee: the reference
            // takes up the game's count from there.
            const auto pauses = std::count_if(
                platform.pauses.begin() + static_cast<long>(pausesBefore), platform.pauses.end(),
                [](const VirtualPlatform::Pause& p) { return p.phase == Phase::MeetingShown; });
            if (platform.handedOn != handedBefore) {
                reached.removalSteps += static_cast<int>(pauses);
                if (!game.state.Running) {
                    ASSERT_FALSE(platform.results.empty());
                    return;
                }
                score = game.state.Score;
                rank = game.state.Rank;
                interval = game.tickInterval();
                continue;
            }
            ++reached.ticks;
            if (expected.gameOver) {
                ASSERT_FALSE(game.state.Running);
                ASSERT_FALSE(platform.results.empty());
                EXPECT_EQ(platform.results.back().problemSet, problemSet_);
                EXPECT_EQ(platform.results.back().score, score);
                return;
            }
            for (int x = 0; x < GameState::kCols; ++x) {
                for (int y = 0; y < GameState::kRows; ++y) {
                    ASSERT_EQ(
                        game.state.cell(x, y),
                        expected.board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)])
                        << "cell (" << x << ", " << y << ") at step " << step;
                }
            }
            ASSERT_EQ(game.state.Score, expected.score) << "step " << step;
            ASSERT_EQ(game.state.Rank, expected.rank) << "step " << step;
            ASSERT_EQ(game.view.rankPortrait.Bitmap, 204 + 10 * std::min<int>(expected.rank, 4));
            ASSERT_EQ(game.tickInterval(), expected.interval) << "step " << step;
            ASSERT_EQ(game.view.scoreLabel.Caption, std::to_string(expected.score));
            if (expected.settled) {
                ASSERT_EQ(game.state.Chain, expected.chain);
            }
            ASSERT_EQ(pauses, expected.removalSteps);
            ASSERT_EQ(removedAtPauses_, expected.removed);
            ASSERT_EQ(RewardSounds(platform) - rewardsBefore, expected.rewardSounds);
            score = expected.score;
            rank = expected.rank;
            interval = expected.interval;
            reached.removalSteps += expected.removalSteps;
            reached.bestScore = std::max(reached.bestScore, score);
            reached.bestRank = std::max(reached.bestRank, rank);
            reached.intervals.insert(interval);
        }
        FAIL() << "the game did not end";
    }

  private:
    int problemSet_;
    std::vector<std::vector<std::pair<int, int>>> removedAtPauses_;

  public:
    VirtualPlatform platform;
    Game game{platform};
};

class LongRunTest : public ::testing::TestWithParam<int> {};

// Random play: keys in every state, also inside the pauses, and games that end early.
TEST_P(LongRunTest, RandomGamesKeepTheInvariantsAndAgreeWithTheReference) {
    const int problemSet = GetParam();
    CheckedGames run(problemSet);
    Bot bot(run.game, run.platform, static_cast<std::uint32_t>(problemSet));
    Reached reached;
    constexpr int kGames = 30;
    for (int g = 0; g < kGames; ++g) {
        // Levels change between games so every speed rule is exercised.
        run.play(g % 3, bot, reached);
        ASSERT_FALSE(HasFatalFailure()) << "game " << g;
    }
    EXPECT_EQ(run.platform.results.size(), static_cast<std::size_t>(kGames));
    EXPECT_GT(reached.ticks, kGames * 20);
    EXPECT_GT(reached.removalSteps, kGames);
}

// Aimed play: long games that pass the rank marks and every speed stage before they end, one
// at each level, the rank of one game never carried into the next.
TEST_P(LongRunTest, AimedGamesReachEveryRankAndSpeedAndAgreeWithTheReference) {
    const int problemSet = GetParam();
    CheckedGames run(problemSet);
    Reached reached;
    // The Low game passes every mark up to 10000 and every speed stage; the others need less
    // to reach the fastest stage.
    constexpr std::array<std::int32_t, 3> kTargets{10500, 4500, 4500};
    for (int level = 0; level < 3; ++level) {
        AimingBot bot(run.game, run.platform, static_cast<std::uint32_t>(problemSet * 10 + level),
                      kTargets[static_cast<std::size_t>(level)]);
        run.play(level, bot, reached);
        ASSERT_FALSE(HasFatalFailure()) << "level " << level;
    }
    EXPECT_GE(reached.bestRank, 5);
    EXPECT_EQ(reached.intervals,
              (std::set<int>{200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000}));
    RecordProperty("bestScore", reached.bestScore);
}

INSTANTIATE_TEST_SUITE_P(EverySet, LongRunTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& tc) { return "Set" + std::to_string(tc.param); });

} // namespace
} // namespace pondwise::testing
