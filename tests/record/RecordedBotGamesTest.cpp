/*
 * Plays the same seeded bot games twice, once bare and once with a recorder observing the
 * landings, and checks that the two runs match. Play gathers what can be compared: the timed
 * platform calls, the scores and the last board. The record is then reopened from disk and checked
 * against the bare run's scores.
 */
#include "Bot.h"
#include "PracticeRecorder.h"
#include "PracticeStore.h"
#include "TempFolder.h"
#include "VirtualPlatform.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

struct PlayedGames {
    std::vector<std::string> calls;
    std::vector<std::int32_t> scores;
    std::string lastBoard;
};

PlayedGames Play(std::uint32_t seed, LandingObserver* observer) {
    PlayedGames run;
    VirtualPlatform platform(seed);
    platform.onCall = [&](const std::string& call) {
        // The time is part of each entry, so a call that merely comes later also shows as a
        // difference.
        run.calls.push_back(std::to_string(platform.now) + " " + call);
    };
    Game game(platform);
    game.setLandingObserver(observer);
    Bot bot(game, platform, seed);
    for (int set = 1; set <= 5; ++set) {
        EXPECT_GT(bot.playGame(set, 100000), 0);
        run.scores.push_back(game.state.Score);
    }
    for (int x = 0; x < GameState::kCols; ++x) {
        for (int y = 0; y < GameState::kRows; ++y) {
            run.lastBoard += game.state.cell(x, y) + ",";
        }
    }
    return run;
}

// The real recorder, writing to a real file, leaves the games as they were, and keeps every
// game and landing of them.
TEST(RecordedBotGamesTest, TheRecorderLeavesSeededGamesAloneAndKeepsThemAll) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    const PlayedGames bare = Play(21, nullptr);
    PlayedGames recorded;
    {
        PracticeRecorder recorder(file);
        // Same seed as the bare run; only the observer differs.
        recorded = Play(21, &recorder);
        recorder.waitUntilWritten();
        EXPECT_EQ(recorder.dropped(), 0);
    }
    EXPECT_EQ(bare.calls, recorded.calls);
    EXPECT_EQ(bare.scores, recorded.scores);
    EXPECT_EQ(bare.lastBoard, recorded.lastBoard);

    PracticeStore store(file);
    ASSERT_TRUE(store.open()) << store.problem();
    EXPECT_EQ(store.gameCount(), 5);
    for (int set = 1; set <= 5; ++set) {
        const auto games = store.lastGames(set, 30);
        ASSERT_EQ(games.size(), 1U);
        EXPECT_EQ(games[0].score, bare.scores[static_cast<std::size_t>(set - 1)]) << set;
    }
    int landings = 0;
    store.forEachLanding([&](const StoredLanding&) { ++landings; });
    // Five games, two tadpoles to a landing: more than 50 rows means more than five landings a
    // game on average.
    EXPECT_GT(landings, 5 * 2 * 5);
}

} // namespace
} // namespace pondwise::testing
