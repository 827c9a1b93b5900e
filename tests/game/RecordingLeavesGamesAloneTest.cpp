#include "Bot.h"
#include "ObserverLog.h"
#include "VirtualPlatform.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

// Everything a run of games shows the player, step by step: boards, scores, speeds, and every
// pause, sound, draw and result in the order the rules asked for them.
struct Trace {
    std::vector<std::string> steps;
    std::vector<std::string> calls;
    int landings = 0;
};

Trace PlaySeededGames(std::uint32_t seed, LandingObserver* observer) {
    Trace trace;
    VirtualPlatform platform(seed);
    Game game(platform);
    game.setLandingObserver(observer);
    platform.onCall = [&](const std::string& call) {
        trace.calls.push_back(std::to_string(platform.now) + " " + call);
    };
    Bot bot(game, platform, seed);
    for (int g = 0; g < 6; ++g) {
        game.chooseLevel(static_cast<std::size_t>(g % 3));
        const int steps = bot.playGame(1 + g % 5, 100000, [&] {
            std::string step = std::to_string(platform.now) + " " +
                               std::to_string(game.state.Score) + " " +
                               std::to_string(game.tickInterval()) + " ";
            for (int x = 0; x < GameState::kCols; ++x) {
                for (int y = 0; y < GameState::kRows; ++y) {
                    step += game.state.cell(x, y) + ",";
                }
            }
            trace.steps.push_back(step);
        });
        EXPECT_GT(steps, 0) << "game " << g << " did not end";
    }
    trace.calls.push_back("results " + std::to_string(platform.results.size()));
    return trace;
}

// A record kept beside the rules must leave every game as it was: the same seeds give the same
// boards, scores, timings, sounds and draws with and without one.
TEST(RecordingLeavesGamesAloneTest, SameSeedsGiveTheSameGamesWithAndWithoutARecorder) {
    for (const std::uint32_t seed : {11U, 12U, 13U}) {
        const Trace bare = PlaySeededGames(seed, nullptr);
        ObserverLog log;
        const Trace recorded = PlaySeededGames(seed, &log);
        ASSERT_EQ(bare.steps.size(), recorded.steps.size()) << "seed " << seed;
        for (std::size_t i = 0; i < bare.steps.size(); ++i) {
            ASSERT_EQ(bare.steps[i], recorded.steps[i]) << "seed " << seed << " step " << i;
        }
        EXPECT_EQ(bare.calls, recorded.calls) << "seed " << seed;
        // The recorder did hear the games it left alone.
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [](const std::string& l) { return l.starts_with("finish"); }),
                  6);
        EXPECT_GT(log.landings.size(), 6U * 10U);
    }
}

} // namespace
} // namespace pondwise::testing
