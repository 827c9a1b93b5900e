#include "Bot.h"
#include "ClassPriorReads.h"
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

GameState LoadedDemoSet() {
    testing::VirtualPlatform platform;
    Game game(platform);
    game.chooseProblemSet(1);
    return game.state;
}

std::vector<std::pair<double, bool>> FoundOnDays(int firstDaysAgo, int lastDaysAgo) {
    std::vector<std::pair<double, bool>> days;
    for (int day = firstDaysAgo; day >= lastDaysAgo; --day) {
        days.emplace_back(day, true);
    }
    return days;
}

// The demo set's nine facts, each with the history given, or learnt day after day until
// yesterday when none is.
std::vector<FactMeetings> DemoRecord(const GameState& state,
                                     const std::map<std::string, FactMeetings>& given) {
    std::vector<FactMeetings> record;
    for (std::int16_t i = 0; i < state.QuestionCount; ++i) {
        const std::string& q = state.Questions[static_cast<std::size_t>(i)];
        const auto found = given.find(q);
        if (found != given.end()) {
            if (!found->second.oldestFirst.empty()) {
                record.push_back(found->second);
            }
        } else {
            record.push_back(Met(q.c_str(), FoundOnDays(12, 1)));
        }
    }
    return record;
}

// Seeded draws from records a parent would recognise. Each draw takes the fact worth most now and
// none of the last three drawn; a row names the fact it expects first (if one), and the share of
// the draws a fact should have.
TEST(DrillTest, EachDrawTakesTheFactWorthMostNow) {
    const GameState state = LoadedDemoSet();
    ASSERT_EQ(state.QuestionCount, 9);
    const std::vector<std::pair<double, bool>> missedThriceToday = {
        {0.01, false}, {0.005, false}, {0, false}};
    struct Row {
        const char* name;
        std::map<std::string, FactMeetings> given;
        const char* drawnFirst; // nothing when any of several may be
        const char* counted;
        double leastShare;
        double mostShare;
    };
    std::map<std::string, FactMeetings> struggling;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& q = state.Questions[i];
        struggling[q] = Met(q.c_str(), missedThriceToday);
    }
    for (std::size_t i = 6; i < 9; ++i) {
        struggling[state.Questions[i]] = FactMeetings{state.Questions[i], {}}; // never met
    }
    const std::vector<Row> rows = {
        // Found once today beside facts found day after day: the one most likely still above the
        // bar comes first, and then at most one draw in four.
        {"found once today", {{"1+5", Met("1+5", {{0, true}})}}, "1+5", "1+5", 0.24, 0.25},
        // Missed today: drawn as often as the cap lets it, and never more.
        {"missed today", {{"1+3", Met("1+3", missedThriceToday)}}, "1+3", "1+3", 0.24, 0.25},
        // Learnt weeks ago and not met since: it has faded, and comes back before the others.
        {"learnt long ago", {{"1+2", Met("1+2", FoundOnDays(68, 60))}}, "1+2", "1+2", 0.24, 0.25},
        // Six facts missed again and again: the three never met wait.
        {"many missed", struggling, nullptr, state.Questions[7].c_str(), 0.0, 0.0},
        // Every fact learnt alike: each drawn in turn.
        {"all learnt", {}, nullptr, "1+4", 0.05, 0.25},
    };
    for (const Row& row : rows) {
        WeightedChooser chooser;
        chooser.prepare(state, DemoRecord(state, row.given), kNow);
        testing::VirtualPlatform platform(21);
        constexpr int kDraws = 400;
        std::vector<std::string> drawn;
        for (int i = 0; i < kDraws; ++i) {
            const int item = chooser.Choose(state, platform);
            ASSERT_GE(item, 0) << row.name;
            ASSERT_LT(item, 9) << row.name;
            drawn.push_back(state.Questions[static_cast<std::size_t>(item)]);
        }
        if (row.drawnFirst != nullptr) {
            EXPECT_EQ(drawn.front(), row.drawnFirst) << row.name;
        }
        // A fact just drawn waits for three draws.
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            for (std::size_t back = 1; back <= drill::kWaitDraws && back <= i; ++back) {
                EXPECT_NE(drawn[i], drawn[i - back]) << row.name << ", draw " << i;
            }
        }
        const double share =
            static_cast<double>(std::count(drawn.begin(), drawn.end(), row.counted)) / kDraws;
        EXPECT_GE(share, row.leastShare) << row.name;
        EXPECT_LE(share, row.mostShare) << row.name;
        EXPECT_LE(share, drill::kLargestShare) << row.name;
    }
}

// New facts come in a few at a time: while many facts in play are mostly missed, the unseen ones
// are worth nothing yet; once fewer are, an unseen fact is worth about as much as a fact missed.
// Facts missed at a single meeting days ago, and faded since towards where a fact begins, hold
// nothing back: one miss is how most facts begin, not a child struggling.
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
        const double unseen = chooser.worths()[8];
        const double missed = chooser.worths()[0];
        if (row.unseenWait) {
            EXPECT_LT(unseen, 0.1 * missed)
                << row.missedFacts << " facts missed " << row.eachMissed.size() << " times";
        } else {
            EXPECT_GT(unseen, 0.7 * missed)
                << row.missedFacts << " facts missed " << row.eachMissed.size() << " times";
        }
    }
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
    ASSERT_EQ(kept.worths().size(), read.worths().size());
    for (std::size_t i = 0; i < kept.worths().size(); ++i) {
        EXPECT_NEAR(kept.worths()[i], read.worths()[i], 1e-12) << state.Questions[i];
    }
}

// A landing within the game weighs its facts at once: the fact found is worth less than before,
// and less than the fact missed at the same landing.
TEST(DrillTest, AMissInTheGameWeighsAtOnce) {
    const GameState state = LoadedDemoSet();
    WeightedChooser chooser;
    chooser.prepare(state, {}, kNow);
    const double unseen = chooser.worths()[5];
    chooser.noteLanding({LandedTadpole{"1+5", "6", X}, LandedTadpole{"1+4", "5", M}}, kNow);
    EXPECT_LT(chooser.worths()[3], 0.9 * unseen);
    EXPECT_GT(chooser.worths()[4], 1.1 * chooser.worths()[3]);
    chooser.noteLanding(
        {LandedTadpole{"1+6", "7", FactOutcome::NoMotherYet}, LandedTadpole{"1+4", "5", M}},
        kNow + 10000);
    // A landing with no mother waiting tells nothing about its fact.
    EXPECT_DOUBLE_EQ(chooser.worths()[5], unseen);
}

// What the children beside a child are like: a child with no games starts from the class's prior,
// and reads a new fact as the class's children found theirs, not as an even prior would.
TEST(DrillTest, AChildWithNoGamesStartsFromTheClass) {
    const GameState state = LoadedDemoSet();
    // Two classmates who find every fact at once and keep it: a quick class.
    std::vector<std::vector<FactMeetings>> quick;
    std::vector<std::vector<FactMeetings>> slow;
    for (int c = 0; c < 2; ++c) {
        std::vector<FactMeetings> quickFacts;
        std::vector<FactMeetings> slowFacts;
        for (std::int16_t i = 0; i < state.QuestionCount; ++i) {
            const char* q = state.Questions[static_cast<std::size_t>(i)].c_str();
            quickFacts.push_back(Met(q, {{20, true}, {15, true}, {10, true}, {5, true}}));
            slowFacts.push_back(Met(q, {{20, false}, {15, false}, {10, false}, {5, false}}));
        }
        quick.push_back(quickFacts);
        slow.push_back(slowFacts);
    }
    const ChildPrior quickPrior = ClassPriorOf(quick);
    const ChildPrior slowPrior = ClassPriorOf(slow);
    const FactEstimate unseen;
    const double even = unseen.missChance(kNow, nullptr);
    const double inQuick = unseen.missChance(kNow, &quickPrior);
    const double inSlow = unseen.missChance(kNow, &slowPrior);
    EXPECT_LT(inQuick, even - 0.1);
    EXPECT_GT(inSlow, even + 0.1);
    // The drill of a child with no games reads its facts with the class's prior.
    WeightedChooser newcomer;
    newcomer.prepare(state, {}, kNow, &quickPrior);
    WeightedChooser alone;
    alone.prepare(state, {}, kNow);
    newcomer.noteLanding({LandedTadpole{"1+1", "2", M}, LandedTadpole{"1+2", "3", M}}, kNow);
    alone.noteLanding({LandedTadpole{"1+1", "2", M}, LandedTadpole{"1+2", "3", M}}, kNow);
    EXPECT_LT(newcomer.estimatedMiss("1+1", kNow).value(),
              alone.estimatedMiss("1+1", kNow).value() - 0.05);
    EXPECT_LT(newcomer.worths()[0], alone.worths()[0]);
    // A class whose children met nothing has no prior to give.
    TempFolder folder;
    PracticeStore store(folder.path() / "practice.sqlite3");
    ASSERT_TRUE(store.open());
    const std::int64_t sister = *store.addChild("妹妹");
    EXPECT_FALSE(ReadClassPrior(store, kFirstChild, 1).has_value());
    const auto game = store.addGame(1, 0, kNow - kDay, sister);
    for (int i = 0; i < 4; ++i) {
        store.addLanding(*game, {LandedTadpole{"1+1", "2", M}, LandedTadpole{"1+2", "3", M}}, 0,
                         kNow - kDay + i * 10000);
    }
    const std::optional<ChildPrior> fromSister = ReadClassPrior(store, kFirstChild, 1);
    ASSERT_TRUE(fromSister.has_value());
    EXPECT_LT(unseen.missChance(kNow, &*fromSister), even);
    EXPECT_FALSE(ReadClassPrior(store, sister, 1).has_value()) << "her own games are not a class";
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

// The drill is the chosen child's: another child's misses are never taken for theirs.
TEST(DrillTest, TheWorthsAreTheGameChildsOwn) {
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
    game.chooseProblemSet(1);
    EXPECT_TRUE(session.drilling());
    const std::vector<double> first = session.chooser().worths();
    for (const double w : first) {
        EXPECT_DOUBLE_EQ(w, first[0]);
    }
    EXPECT_FALSE(session.chooser().estimatedMiss("1+9", kNow).has_value());
    ASSERT_TRUE(session.chooseChild(sister));
    ASSERT_TRUE(session.setWeakDrill(true));
    game.chooseProblemSet(1);
    const std::vector<double>& hers = session.chooser().worths();
    EXPECT_NE(hers[8], hers[0]);
    EXPECT_GT(session.chooser().estimatedMiss("1+9", kNow).value(), 0.5);
    EXPECT_FALSE(session.chooser().estimatedMiss("1+1", kNow).has_value());
    recorder.waitUntilWritten();
}

// What the other children of the record are like is read off the game's start, and a drill
// that started before it was read takes it in at the next landing: a child new to the record
// then reads a fact found once as the sister's facts went, not as an even prior has it.
TEST(DrillTest, ANewChildsDrillTakesInTheClassOnceRead) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    std::int64_t brother = 0;
    {
        PracticeStore store(file);
        ASSERT_TRUE(store.open());
        brother = *store.addChild("弟弟");
        for (int day = 30; day >= 1; --day) {
            const auto played = store.addGame(1, 0, kNow - day * kDay, kFirstChild);
            for (int i = 0; i < 9; ++i) {
                const std::string q = "1+" + std::to_string(i + 1);
                const std::string a = std::to_string(i + 2);
                store.addLanding(*played, {LandedTadpole{q, a, M}, LandedTadpole{q, a, M}}, 0,
                                 kNow - day * kDay + i * 10000);
            }
        }
    }
    testing::VirtualPlatform platform(3);
    Game game(platform);
    PracticeRecorder recorder(file);
    PracticeSession session(recorder, game, [] { return kNow; });
    game.setLandingObserver(&session);
    ASSERT_TRUE(session.chooseChild(brother));
    ASSERT_TRUE(session.setWeakDrill(true));
    game.chooseProblemSet(1);
    session.waitForClassPriors();
    const std::array<LandedTadpole, 2> found = {LandedTadpole{"1+1", "2", M},
                                                LandedTadpole{"1+2", "3", M}};
    session.PairLanded(found, 0);
    WeightedChooser alone;
    alone.prepare(game.state, {}, kNow);
    alone.noteLanding(found, kNow);
    EXPECT_LT(session.chooser().estimatedMiss("1+1", kNow).value(),
              alone.estimatedMiss("1+1", kNow).value() - 0.05);
    recorder.waitUntilWritten();
}

} // namespace
} // namespace pondwise
