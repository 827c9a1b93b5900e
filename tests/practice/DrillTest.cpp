#include "Bot.h"
#include "FactKnowledge.h"
#include "PracticeSession.h"
#include "TempFolder.h"
#include "VirtualPlatform.h"
#include "WeightedChooser.h"

#include <gtest/gtest.h>

namespace pondwise {
namespace {

constexpr std::int64_t kDay = 24LL * 3600 * 1000;
constexpr std::int64_t kNow = 400 * kDay;
constexpr auto M = FactOutcome::Met;
constexpr auto X = FactOutcome::Missed;

// The weights a child's record gives, case by case.
TEST(DrillTest, WeightsFromARecord) {
    struct Case {
        const char* what;
        FactHistory history;
        double weight;
        Knowledge knowledge;
    };
    const std::vector<Case> cases{
        {"never met", {"1+1", {}, std::nullopt}, 1.0, Knowledge::NotYetSeen},
        {"missed just now", {"1+2", {X}, kNow}, 5.0, Knowledge::Weak},
        {"missed three days ago", {"1+3", {X, M}, kNow - 3 * kDay}, 3.0, Knowledge::Weak},
        {"missed a month ago", {"1+4", {X}, kNow - 30 * kDay}, 1.0 + 4.0 / 1024, Knowledge::Weak},
        {"missed now, found once since", {"1+5", {M, X}, kNow}, 3.0, Knowledge::Weak},
        {"missed now, found twice since", {"1+6", {M, M, X}, kNow}, 2.0, Knowledge::Weak},
        {"found three times in a row after a miss",
         {"1+7", {M, M, M}, kNow},
         0.25,
         Knowledge::Known},
        {"found three times in a row", {"1+8", {M, M, M}, std::nullopt}, 0.25, Knowledge::Known},
        {"found twice, never missed", {"1+9", {M, M}, std::nullopt}, 1.0, Knowledge::Weak},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DrillWeight(c.history, kNow), c.weight, 1e-9) << c.what;
        EXPECT_EQ(KnowledgeOf(c.history), c.knowledge) << c.what;
    }
    // A clock set back never makes a miss count more than a miss of now.
    EXPECT_DOUBLE_EQ(DrillWeight({"1+2", {X}, kNow + kDay}, kNow), 5.0);
}

// No fact takes more than about a quarter of the draws, however weak, while the others are known.
TEST(DrillTest, AWeakFactNeverFillsTheBoard) {
    for (const std::size_t facts : {2U, 3U, 9U, 36U, 45U}) {
        std::vector<double> weights(facts, drill::kFloor);
        weights[0] = drill::kUnseen + drill::kMissBoost;
        CapShares(weights);
        double total = 0;
        for (const double w : weights) {
            total += w;
            EXPECT_GE(w, 0.0);
        }
        EXPECT_LE(weights[0] / total, drill::kLargestShare + 1e-9) << facts << " facts";
        EXPECT_GT(weights[0], 0.0);
    }
}

GameState LoadedDemoSet() {
    testing::VirtualPlatform platform;
    Game game(platform);
    game.chooseProblemSet(1);
    return game.state;
}

// Seeded draws land on each item as often as its weight says, within five standard deviations.
TEST(DrillTest, DrawsFollowTheWeights) {
    const GameState state = LoadedDemoSet();
    ASSERT_EQ(state.QuestionCount, 9);
    WeightedChooser chooser;
    chooser.prepare(state,
                    {{"1+1", {X}, kNow},
                     {"1+2", {M, M, M}, std::nullopt},
                     {"1+3", {M, M, M}, std::nullopt},
                     {"1+4", {X, M}, kNow - 3 * kDay}},
                    kNow);
    const std::vector<double>& weights = chooser.weights();
    double total = 0;
    for (const double w : weights) {
        total += w;
    }
    testing::VirtualPlatform platform(7);
    constexpr int kDraws = 200000;
    std::vector<int> drawn(9);
    for (int i = 0; i < kDraws; ++i) {
        const int r = chooser.Choose(state, platform);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 9);
        ++drawn[static_cast<std::size_t>(r)];
    }
    for (std::size_t i = 0; i < 9; ++i) {
        const double p = weights[i] / total;
        const double sigma = std::sqrt(kDraws * p * (1 - p));
        EXPECT_NEAR(drawn[i], kDraws * p, 5 * sigma) << state.Questions[i];
    }
    // The weak fact comes more often than an unseen one, a known one less often.
    EXPECT_GT(drawn[0], drawn[5]);
    EXPECT_LT(drawn[1], drawn[5]);
}

// A miss within the game brings its fact back in that same game.
TEST(DrillTest, AMissInTheGameRaisesItsWeightAtOnce) {
    const GameState state = LoadedDemoSet();
    WeightedChooser chooser;
    chooser.prepare(state, {}, kNow);
    EXPECT_DOUBLE_EQ(chooser.weights()[4], 1.0);
    chooser.noteLanding(
        {LandedTadpole{"1+5", "6", X}, LandedTadpole{"1+6", "7", FactOutcome::NoMotherYet}}, kNow);
    EXPECT_GT(chooser.weights()[4], 2.0);
    EXPECT_DOUBLE_EQ(chooser.weights()[5], 1.0);
}

// A set other than the one prepared is drawn as always: one draw of the count.
TEST(DrillTest, AnotherSetIsDrawnUniformly) {
    const GameState demo = LoadedDemoSet();
    WeightedChooser chooser;
    chooser.prepare(demo, {}, kNow);
    GameState other = demo;
    other.ProblemSet = 2;
    testing::VirtualPlatform platform;
    platform.scriptedDraws = {8};
    EXPECT_EQ(chooser.Choose(other, platform), 8);
}

struct PlayedRun {
    std::vector<std::string> calls;
    std::vector<std::int32_t> scores;
};

PlayedRun PlayThree(std::uint32_t seed, LandingObserver* observer,
                    std::function<void(Game&)> ready = {}) {
    PlayedRun run;
    testing::VirtualPlatform platform(seed);
    platform.onCall = [&](const std::string& call) {
        run.calls.push_back(std::to_string(platform.now) + " " + call);
    };
    Game game(platform);
    game.setLandingObserver(observer);
    if (ready) {
        ready(game);
    }
    testing::Bot bot(game, platform, seed);
    for (const int set : {2, 4, 2}) {
        EXPECT_GT(bot.playGame(set, 100000), 0);
        run.scores.push_back(game.state.Score);
    }
    return run;
}

// With the drill off, or no record to read, a session leaves every seeded game as it was; with it
// on, the same seed plays other games.
TEST(DrillTest, TheDrillOffOrNoRecordLeavesTheGamesAsTheyWere) {
    TempFolder folder;
    const PlayedRun bare = PlayThree(33, nullptr);
    for (const bool readable : {true, false}) {
        const auto file = readable ? folder.path() / "practice.sqlite3"
                                   : folder.unwritableFolder() / "practice.sqlite3";
        PracticeRecorder recorder(file);
        std::unique_ptr<PracticeSession> session;
        const PlayedRun played = PlayThree(33, nullptr, [&](Game& game) {
            session = std::make_unique<PracticeSession>(recorder, game);
            game.setLandingObserver(session.get());
        });
        recorder.waitUntilWritten();
        EXPECT_EQ(played.calls, bare.calls) << (readable ? "drill off" : "no record");
        EXPECT_EQ(played.scores, bare.scores);
        EXPECT_FALSE(session->drilling());
    }
    PracticeRecorder recorder(folder.path() / "practice.sqlite3");
    std::unique_ptr<PracticeSession> session;
    const PlayedRun drilled = PlayThree(33, nullptr, [&](Game& game) {
        session = std::make_unique<PracticeSession>(recorder, game);
        game.setLandingObserver(session.get());
        ASSERT_TRUE(session->setWeakDrill(true));
    });
    recorder.waitUntilWritten();
    EXPECT_TRUE(session->drilling());
    EXPECT_NE(drilled.calls, bare.calls);
}

// The drill is the chosen child's: another child's misses never weigh in, and the first pair of a
// game is already drawn with the weights.
TEST(DrillTest, TheWeightsAreTheGameChildsOwn) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    std::int64_t sister = 0;
    {
        PracticeStore store(file);
        ASSERT_TRUE(store.open());
        sister = *store.addChild("妹妹");
        const auto game = store.addGame(1, 0, kNow - kDay, sister);
        for (int i = 0; i < 3; ++i) {
            store.addLanding(*game, {LandedTadpole{"1+9", "10", X}, LandedTadpole{"1+8", "9", X}},
                             0, kNow - kDay);
        }
    }
    testing::VirtualPlatform platform(3);
    Game game(platform);
    PracticeRecorder recorder(file);
    PracticeSession session(recorder, game, [] { return kNow; });
    game.setLandingObserver(&session);
    ASSERT_TRUE(session.setWeakDrill(true));
    // The draws of the first pair: the top of the chance lands on the last items, the weak ones
    // for her and plain ones for the first child.
    platform.scriptedDraws = {WeightedChooser::kSteps - 1, WeightedChooser::kSteps - 1};
    game.chooseProblemSet(1);
    EXPECT_TRUE(session.drilling());
    for (const double w : session.chooser().weights()) {
        EXPECT_DOUBLE_EQ(w, 1.0);
    }
    ASSERT_TRUE(session.chooseChild(sister));
    ASSERT_TRUE(session.setWeakDrill(true));
    game.chooseProblemSet(1);
    const std::vector<double>& hers = session.chooser().weights();
    EXPECT_GT(hers[8], 1.5);
    EXPECT_GT(hers[7], 1.5);
    EXPECT_DOUBLE_EQ(hers[0], 1.0);
    recorder.waitUntilWritten();
}

} // namespace
} // namespace pondwise
