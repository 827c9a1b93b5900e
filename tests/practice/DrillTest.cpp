#include "Bot.h"
#include "MemoryModel.h"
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

// A fact's meetings, each so many days before kNow.
FactMeetings Met(const char* question, std::vector<std::pair<double, bool>> daysAgoAndFound) {
    FactMeetings fact{question, {}};
    for (const auto& [daysAgo, found] : daysAgoAndFound) {
        fact.oldestFirst.push_back(
            {kNow - static_cast<std::int64_t>(daysAgo * static_cast<double>(kDay)), found});
    }
    return fact;
}

double MissNow(const FactMeetings& fact) {
    return EstimateOf(fact).missChance(kNow);
}

// The estimate of a fact's memory from its history: the directions and bounds a parent would
// expect, each row against another or against a fact never met.
TEST(MemoryModelTest, EstimatesFollowTheHistory) {
    const double never = MissNow(Met("1+1", {}));
    const double threeFoundToday = MissNow(Met("1+2", {{2, true}, {1, true}, {0, true}}));
    const double threeFoundLongAgo = MissNow(Met("1+3", {{32, true}, {31, true}, {30, true}}));
    const double missedYesterday = MissNow(Met("1+4", {{1, false}}));
    const double longRunLongAgo = MissNow(Met("1+5", {{45, true},
                                                      {44, true},
                                                      {43, true},
                                                      {42, true},
                                                      {41, true},
                                                      {40, true},
                                                      {39, true},
                                                      {38, true},
                                                      {37, true},
                                                      {36, true},
                                                      {35, true},
                                                      {34, true}}));
    const double foundOnceToday = MissNow(Met("1+6", {{0, true}}));

    EXPECT_GT(never, 0.2);
    EXPECT_LT(never, 0.8);
    EXPECT_GT(missedYesterday, never) << "a miss tells that the fact is hard for this child";
    EXPECT_LT(threeFoundToday, foundOnceToday) << "each find adds to the last";
    EXPECT_LT(foundOnceToday, never);
    EXPECT_LT(threeFoundToday, 0.3);
    EXPECT_GT(threeFoundLongAgo, threeFoundToday) << "what is not met fades";
    EXPECT_LT(threeFoundLongAgo, never) << "but not below where it began";
    EXPECT_LT(longRunLongAgo, threeFoundLongAgo) << "a long run of finds fades more slowly";
    for (const double miss : {never, threeFoundToday, threeFoundLongAgo, missedYesterday,
                              longRunLongAgo, foundOnceToday}) {
        EXPECT_GE(miss, 0.0);
        EXPECT_LE(miss, 1.0);
    }
    // A clock set back reads the fact as just met, never as met in the future.
    EXPECT_DOUBLE_EQ(EstimateOf(Met("1+2", {{0, true}})).missChance(kNow - kDay), foundOnceToday);
}

// How sure the model is that a fact is not learnt yet: sure of a fact missed, unsure of one found
// once, sure of one found day after day; and surer the lower the bar it must be under.
TEST(MemoryModelTest, ChanceThatAFactIsAboveABar) {
    std::vector<std::pair<double, bool>> twelveDays;
    for (int day = 12; day >= 1; --day) {
        twelveDays.emplace_back(day, true);
    }
    const std::vector<FactMeetings> rows = {Met("1+1", {}), Met("1+2", {{1, false}}),
                                            Met("1+3", {{0, true}}), Met("1+4", twelveDays)};
    std::vector<double> above;
    for (const FactMeetings& fact : rows) {
        const FactEstimate estimate = EstimateOf(fact);
        const auto atBar = [&](double bar) { return estimate.readMiss(kNow, bar).chanceAbove; };
        EXPECT_DOUBLE_EQ(estimate.readMiss(kNow, 0.1).miss, estimate.missChance(kNow));
        EXPECT_GE(atBar(0.05), atBar(0.1)) << fact.question;
        EXPECT_GE(atBar(0.1), atBar(0.3)) << fact.question;
        EXPECT_GE(atBar(0.3), 0.0);
        EXPECT_LE(atBar(0.05), 1.0);
        above.push_back(atBar(0.1));
    }
    EXPECT_GT(above[0], 0.8) << "a fact never met is most likely not learnt";
    EXPECT_GT(above[1], above[0]) << "a miss tells that it is not";
    EXPECT_LT(above[2], above[0]) << "a find tells that it may be";
    EXPECT_GT(above[2], 0.5) << "but one find is not enough";
    EXPECT_LT(above[3], 0.1) << "found day after day, it is learnt";
}

// The report's four states: a fact known now, one known after its last meeting and faded since,
// one met and neither, one never met.
TEST(MemoryModelTest, StatesOfAFact) {
    // Found on five days running, the newest today.
    const FactEstimate known =
        EstimateOf(Met("1+1", {{4, true}, {3, true}, {2, true}, {1, true}, {0, true}}));
    EXPECT_EQ(StateOf(known, kNow), FactState::Known);
    EXPECT_EQ(StateOf(known, kNow + 30 * kDay), FactState::Due);
    EXPECT_EQ(StateOf(EstimateOf(Met("1+2", {{0, false}})), kNow), FactState::Weak);
    EXPECT_EQ(StateOf(EstimateOf(Met("1+3", {})), kNow), FactState::NotYetSeen);
}

// No fact takes more than about a quarter of the draws, however weak, while the others are known.
TEST(DrillTest, AWeakFactNeverFillsTheBoard) {
    for (const std::size_t facts : {2U, 3U, 9U, 36U, 45U}) {
        std::vector<double> weights(facts, drill::kFloor);
        weights[0] = 1.0;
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
                    {Met("1+1", {{0, false}}), Met("1+2", {{3, true}, {2, true}, {1, true}}),
                     Met("1+3", {{3, true}, {2, true}, {1, true}}),
                     Met("1+4", {{4, true}, {3, false}})},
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
    // The fact missed today comes more often than one found lately, and so does one not yet seen.
    EXPECT_GT(drawn[0], 2 * drawn[1]);
    EXPECT_GT(drawn[5], 2 * drawn[1]);
}

// New facts come in a few at a time: while many facts in play are mostly missed, the unseen ones
// wait; once fewer are, an unseen fact is drawn about as often as a fact missed. Facts missed at a
// single meeting days ago, and faded since towards where a fact begins, hold nothing back: one
// miss is how most facts begin, not a child struggling.
TEST(DrillTest, AnUnseenFactWaitsWhileManyAreMissed) {
    const GameState state = LoadedDemoSet();
    ASSERT_EQ(state.QuestionCount, 9);
    struct Row {
        int missedFacts;
        std::vector<std::pair<double, bool>> eachMissed;
        bool unseenWait;
    };
    const std::vector<std::pair<double, bool>> thrice = {{0.01, false}, {0.005, false}, {0, false}};
    for (const Row& row : {Row{drill::kStrugglingAtOnce, thrice, true},
                           Row{drill::kStrugglingAtOnce - 1, thrice, false},
                           Row{drill::kStrugglingAtOnce, {{3, false}}, false}}) {
        std::vector<FactMeetings> record;
        for (int i = 0; i < row.missedFacts; ++i) {
            record.push_back(
                Met(state.Questions[static_cast<std::size_t>(i)].c_str(), row.eachMissed));
        }
        WeightedChooser chooser;
        chooser.prepare(state, record, kNow);
        testing::VirtualPlatform platform(11);
        int unseenDrawn = 0;
        int missedDrawn = 0;
        for (int i = 0; i < 20000; ++i) {
            const int item = chooser.Choose(state, platform);
            (item < row.missedFacts ? missedDrawn : unseenDrawn) += 1;
        }
        const double perUnseen = unseenDrawn / static_cast<double>(9 - row.missedFacts);
        const double perMissed = missedDrawn / static_cast<double>(row.missedFacts);
        if (row.unseenWait) {
            EXPECT_LT(perUnseen, 0.1 * perMissed)
                << row.missedFacts << " facts missed " << row.eachMissed.size() << " times";
        } else {
            EXPECT_GT(perUnseen, 0.5 * perMissed)
                << row.missedFacts << " facts missed " << row.eachMissed.size() << " times";
        }
    }
}

// The draws go where practice is still needed: facts found once today, which may or may not be
// learnt, come more often beside one found day after day until yesterday than their estimated
// chances of a miss alone would say.
TEST(DrillTest, AFactSurelyLearntLeavesItsDrawsToOnesNotYet) {
    const GameState state = LoadedDemoSet();
    std::vector<std::pair<double, bool>> twelveDays;
    for (int day = 12; day >= 1; --day) {
        twelveDays.emplace_back(day, true);
    }
    std::vector<FactMeetings> record = {Met("1+1", twelveDays)};
    for (const char* question : {"1+2", "1+3", "1+4", "1+5"}) {
        record.push_back(Met(question, {{0, true}}));
    }
    WeightedChooser chooser;
    chooser.prepare(state, record, kNow);
    const auto byEstimate = [&](const char* question) {
        return std::max(drill::kFloor, chooser.estimatedMiss(question, kNow).value());
    };
    const double estimateRatio = byEstimate("1+2") / byEstimate("1+1");
    const double drawRatio = chooser.weights()[1] / chooser.weights()[0];
    // Drawn by the estimate alone, the two ratios would be one.
    EXPECT_GT(drawRatio, 1.5 * estimateRatio);
}

// A fact known a while ago and not met since comes back, more often than one found lately.
TEST(DrillTest, AFactWhoseMemoryFadedComesBack) {
    const GameState state = LoadedDemoSet();
    std::vector<std::pair<double, bool>> lately;
    std::vector<std::pair<double, bool>> longAgo;
    for (int day = 8; day >= 1; --day) {
        lately.emplace_back(day, true);
        longAgo.emplace_back(day + 60, true);
    }
    WeightedChooser chooser;
    chooser.prepare(state, {Met("1+1", lately), Met("1+2", longAgo)}, kNow);
    EXPECT_GT(chooser.weights()[1], 2 * chooser.weights()[0]);
}

// A new game prepared from the record weighs the facts as the drill did, landing by landing.
TEST(DrillTest, ResumingIsReadingTheRecordAgain) {
    const GameState state = LoadedDemoSet();
    const FactMeetings before = Met("1+1", {{2, false}, {1, true}});
    WeightedChooser kept;
    kept.prepare(state, {before}, kNow);
    kept.noteLanding({LandedTadpole{"1+1", "2", M}, LandedTadpole{"1+2", "3", X}}, kNow);
    kept.noteLanding(
        {LandedTadpole{"1+3", "4", FactOutcome::NoMotherYet}, LandedTadpole{"1+2", "3", M}},
        kNow + 10000);
    const std::int64_t nextGame = kNow + kDay;
    kept.resume(nextGame);

    FactMeetings one = before;
    one.oldestFirst.push_back({kNow, true});
    const FactMeetings two{"1+2", {{kNow, false}, {kNow + 10000, true}}};
    WeightedChooser read;
    read.prepare(state, {one, two}, nextGame);
    ASSERT_EQ(kept.weights().size(), read.weights().size());
    for (std::size_t i = 0; i < kept.weights().size(); ++i) {
        EXPECT_NEAR(kept.weights()[i], read.weights()[i], 1e-12) << state.Questions[i];
    }
}

// A landing within the game weighs its facts at once: the fact found comes less often than before,
// and less often than the fact missed at the same landing.
TEST(DrillTest, AMissInTheGameWeighsAtOnce) {
    const GameState state = LoadedDemoSet();
    WeightedChooser chooser;
    chooser.prepare(state, {}, kNow);
    const double unseen = chooser.weights()[5];
    chooser.noteLanding({LandedTadpole{"1+5", "6", X}, LandedTadpole{"1+4", "5", M}}, kNow);
    EXPECT_LT(chooser.weights()[3], 0.8 * unseen);
    EXPECT_GT(chooser.weights()[4], 1.25 * chooser.weights()[3]);
    chooser.noteLanding(
        {LandedTadpole{"1+6", "7", FactOutcome::NoMotherYet}, LandedTadpole{"1+4", "5", M}},
        kNow + 10000);
    // A landing with no mother waiting tells nothing about its fact.
    EXPECT_DOUBLE_EQ(chooser.weights()[5], unseen);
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
    const std::vector<double> first = session.chooser().weights();
    for (const double w : first) {
        EXPECT_DOUBLE_EQ(w, first[0]);
    }
    ASSERT_TRUE(session.chooseChild(sister));
    ASSERT_TRUE(session.setWeakDrill(true));
    game.chooseProblemSet(1);
    const std::vector<double>& hers = session.chooser().weights();
    EXPECT_GT(hers[8], 1.2 * first[8]);
    EXPECT_GT(hers[7], 1.2 * first[7]);
    recorder.waitUntilWritten();
}

} // namespace
} // namespace pondwise
