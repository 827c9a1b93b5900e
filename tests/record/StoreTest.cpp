/*
 * Checks the practice record end to end: a PracticeRecorder or a PracticeStore writes games and
 * landings to a file, and a PracticeStore opened on it reads them back as rows, counts, misses and
 * totals. It also covers a damaged file, a folder that cannot be written, two processes writing at
 * once and a process killed midway. Recorder events may still be waiting to be written when a call
 * returns, so the tests call waitUntilWritten() before they look at dropped().
 */
#include "PracticeRecorder.h"
#include "PracticeStore.h"
#include "TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace pondwise {
namespace {

// Builds one landing of two tadpoles and works out each answer from its question, so a test cannot
// state a wrong one: "9-3" splits at index 1 into 9 and 3 and gives "6".
std::array<LandedTadpole, 2> Pair(const std::string& q0, FactOutcome o0, const std::string& q1,
                                  FactOutcome o1) {
    const auto answer = [](const std::string& q) {
        // The search starts at 1, so a leading minus would be read as part of the first number.
        const std::size_t sign = q.find_first_of("+-", 1);
        const int a = std::stoi(q.substr(0, sign));
        const int b = std::stoi(q.substr(sign + 1));
        return std::to_string(q[sign] == '+' ? a + b : a - b);
    };
    return {LandedTadpole{q0, answer(q0), o0}, LandedTadpole{q1, answer(q1), o1}};
}

// A clock that moves a second at each event.
PracticeRecorder::Clock Ticking(std::int64_t start) {
    // The step comes before the return, so the first reading is start + 1000. The lambda is
    // mutable because it keeps the time in its own t.
    return [t = start]() mutable { return t += 1000; };
}

std::filesystem::path RecordFile(const TempFolder& folder) {
    return folder.path() / "practice.sqlite3";
}

// Counts rows, not landed pairs: each PairLanded or addLanding leaves two.
int LandingCount(const std::filesystem::path& file) {
    PracticeStore store(file);
    EXPECT_TRUE(store.open()) << store.problem();
    int rows = 0;
    store.forEachLanding([&](const StoredLanding&) { ++rows; });
    return rows;
}

TEST(PracticeStoreTest, GamesAndLandingsAreReadBackAsWritten) {
    TempFolder folder;
    {
        // The folder "made" does not exist yet, so the recorder has to create it. The clock gives
        // 5001000 to the first event and 5007000 to the last.
        PracticeRecorder recorder(folder.path() / "made" / "practice.sqlite3", Ticking(5000000));
        recorder.GameStarted(2, 3000);
        recorder.PairLanded(Pair("3+4", FactOutcome::Met, "2+2", FactOutcome::NoMotherYet), 30);
        recorder.PairLanded(Pair("3+4", FactOutcome::Missed, "1+1", FactOutcome::Met), 60);
        recorder.PairLanded(Pair("3+4", FactOutcome::Missed, "1+9", FactOutcome::Missed), 60);
        recorder.GameFinished(90);
        recorder.GameStarted(3, 0);
        recorder.PairLanded(Pair("9-3", FactOutcome::Missed, "9-3", FactOutcome::Met), 0);
        recorder.waitUntilWritten();
        EXPECT_EQ(recorder.dropped(), 0);
    }
    PracticeStore store(folder.path() / "made" / "practice.sqlite3");
    ASSERT_TRUE(store.open()) << store.problem();
    EXPECT_EQ(store.gameCount(), 2);

    std::vector<StoredLanding> rows;
    store.forEachLanding([&](const StoredLanding& l) { rows.push_back(l); });
    ASSERT_EQ(rows.size(), 8U);
    EXPECT_EQ(rows[0].question, "3+4");
    EXPECT_EQ(rows[0].answer, "7");
    EXPECT_EQ(rows[0].outcome, FactOutcome::Met);
    EXPECT_EQ(rows[0].problemSet, 2);
    EXPECT_EQ(rows[0].levelOffset, 3000);
    EXPECT_EQ(rows[0].landedAtMs, 5002000);
    EXPECT_EQ(rows[1].outcome, FactOutcome::NoMotherYet);
    EXPECT_EQ(rows[7].problemSet, 3);
    EXPECT_NE(rows[7].gameId, rows[0].gameId);

    const auto counts = store.factCounts(2);
    const auto fact = std::find_if(counts.begin(), counts.end(),
                                   [](const FactCounts& c) { return c.question == "3+4"; });
    ASSERT_NE(fact, counts.end());
    // "3+4" came up in each of the three landings of set 2: met once, then missed twice.
    EXPECT_EQ(fact->met, 1);
    EXPECT_EQ(fact->missed, 2);
    EXPECT_EQ(fact->noMotherYet, 0);

    // The finished game keeps its final score and end; the unfinished one its last landing.
    const auto games2 = store.lastGames(2, 30);
    ASSERT_EQ(games2.size(), 1U);
    EXPECT_EQ(games2[0].score, 90);
    EXPECT_EQ(games2[0].startedAtMs, 5001000);
    const PlayTotals all = store.totalsSince(0);
    EXPECT_EQ(all.games, 2);
    // 4000 ms for the finished game plus 1000 ms for the unfinished one, from its start to its
    // only landing.
    EXPECT_EQ(all.playedMs, (5005000 - 5001000) + (5007000 - 5006000));
    EXPECT_EQ(all.factsMet, 3);
    // The bound is inclusive: the second game started exactly at 5006000.
    EXPECT_EQ(store.totalsSince(5006000).games, 1);

    const auto missed = store.missedFacts(2, 100);
    // One entry for each miss, not each fact: 3+4 twice and 1+9 once. The NoMotherYet of 2+2 is no
    // miss.
    EXPECT_EQ(missed.size(), 3U);
    for (const auto& m : missed) {
        EXPECT_EQ(m.gamesAgo, 0) << m.question;
    }
}

// Each miss knows how many games of its set came after it; only the newest games count.
TEST(PracticeStoreTest, MissesAreCountedBackFromTheNewestGamesOfTheSet) {
    TempFolder folder;
    PracticeStore store(RecordFile(folder));
    ASSERT_TRUE(store.open()) << store.problem();
    for (int g = 0; g < 4; ++g) {
        // Game 2 goes to set 5, to show that other sets' games do not count. The questions run
        // 2+9, 2+8, 2+7, 2+6, so each names its game.
        const auto game = store.addGame(g == 2 ? 5 : 4, 0, g);
        ASSERT_TRUE(game);
        const std::string question = "2+" + std::to_string(9 - g);
        ASSERT_TRUE(store.addLanding(
            *game, Pair(question, FactOutcome::Missed, "9+9", FactOutcome::Met), 0, g));
    }
    // Set 4 played games 0, 1 and 3; the newest two are 3 and 1.
    const auto missed = store.missedFacts(4, 2);
    ASSERT_EQ(missed.size(), 2U);
    std::map<std::string, int> gamesAgo;
    for (const auto& m : missed) {
        gamesAgo[m.question] = m.gamesAgo;
    }
    EXPECT_EQ(gamesAgo, (std::map<std::string, int>{{"2+6", 0}, {"2+8", 1}}));
    // A limit above the number of games played takes them all, so 2+9 from game 0 joins in.
    EXPECT_EQ(store.missedFacts(4, 10).size(), 3U);
    EXPECT_TRUE(store.missedFacts(1, 10).empty());
}

// A file that is not a record of ours is kept beside it, byte for byte, and a new record starts.
TEST(PracticeStoreTest, ADamagedFileIsMovedAsideAndANewOneStarted) {
    // Two kinds of damage: a file that was never a database, and a real record with its first 32
    // bytes, part of SQLite's header, overwritten.
    for (const bool headerOnly : {false, true}) {
        TempFolder folder;
        const auto file = RecordFile(folder);
        std::string damaged;
        if (headerOnly) {
            {
                PracticeRecorder recorder(file, Ticking(0));
                recorder.GameStarted(1, 0);
                recorder.PairLanded(Pair("1+1", FactOutcome::Met, "1+1", FactOutcome::Met), 30);
                recorder.waitUntilWritten();
            }
            damaged = TempFolder::ReadBytes(file);
            damaged.replace(0, 32, std::string(32, 'x'));
        } else {
            damaged = std::string(5000, '\x07');
        }
        TempFolder::WriteBytes(file, damaged);

        PracticeStore store(file);
        ASSERT_TRUE(store.open()) << store.problem();
        ASSERT_TRUE(store.movedAside().has_value());
        EXPECT_EQ(TempFolder::ReadBytes(*store.movedAside()), damaged);
        EXPECT_EQ(store.gameCount(), 0);
        const auto game = store.addGame(1, 0, 1);
        ASSERT_TRUE(game.has_value());
        EXPECT_TRUE(store.addLanding(
            *game, Pair("1+2", FactOutcome::Met, "1+3", FactOutcome::Missed), 30, 2));
        // Reads through a second connection while the first store is still open.
        EXPECT_EQ(LandingCount(file), 2);
    }
}

// The game never waits on the record: where nothing can be written the events are dropped
// with a line on the error output, and the report can say why.
TEST(PracticeStoreTest, AFolderThatCannotBeWrittenDropsTheRecordAndSaysWhy) {
    TempFolder folder;
    const auto file = folder.unwritableFolder() / "practice.sqlite3";
    PracticeRecorder recorder(file, Ticking(0));
    recorder.GameStarted(1, 0);
    recorder.PairLanded(Pair("1+1", FactOutcome::Met, "1+2", FactOutcome::Met), 30);
    recorder.GameFinished(30);
    recorder.waitUntilWritten();
    // A lower bound, as the test does not require all three events to count as dropped.
    EXPECT_GE(recorder.dropped(), 2);

    PracticeStore store(file);
    EXPECT_FALSE(store.open());
    EXPECT_NE(store.problem().find(file.parent_path().string()), std::string::npos)
        << store.problem();
}

// Plays `landings` landings of one game of `problemSet` and exits: 0 when all were kept.
[[noreturn]] void RecordInChild(const std::filesystem::path& file, int problemSet, int landings) {
    int status = 1;
    {
        // This inner block destroys the recorder before _exit, which runs no destructors.
        PracticeRecorder recorder(file);
        recorder.GameStarted(problemSet, 0);
        for (int i = 0; i < landings; ++i) {
            recorder.PairLanded(Pair("1+2", FactOutcome::Met, "2+2", FactOutcome::Missed), i);
            if (i % 10 == 0) {
                recorder.waitUntilWritten(); // interleave with the other program
            }
        }
        recorder.GameFinished(landings);
        recorder.waitUntilWritten();
        status = recorder.dropped() == 0 ? 0 : 1;
    }
    ::_exit(status);
}

TEST(PracticeStoreTest, TwoProgramsRecordingAtOnceKeepBothGames) {
    TempFolder folder;
    const auto file = RecordFile(folder);
    constexpr int kLandings = 150;
    std::array<pid_t, 2> children{};
    for (int c = 0; c < 2; ++c) {
        // The parent opens the record only after both children have ended, as an SQLite connection
        // must not be carried across fork().
        children[static_cast<std::size_t>(c)] = ::fork();
        ASSERT_GE(children[static_cast<std::size_t>(c)], 0);
        if (children[static_cast<std::size_t>(c)] == 0) {
            // Never returns, so a child does not go on to fork in this loop.
            RecordInChild(file, 2 + c, kLandings);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program lost landings";
    }
    PracticeStore store(file);
    ASSERT_TRUE(store.open()) << store.problem();
    EXPECT_EQ(store.gameCount(), 2);
    for (const int set : {2, 3}) {
        const auto games = store.lastGames(set, 30);
        ASSERT_EQ(games.size(), 1U) << "set " << set;
        EXPECT_EQ(games[0].score, kLandings);
    }
    EXPECT_EQ(LandingCount(file), 2 * 2 * kLandings);
}

// Each landing is committed as it comes: a program killed between landings keeps them all.
TEST(PracticeStoreTest, AProgramKilledBetweenLandingsLosesNothingBefore) {
    TempFolder folder;
    const auto file = RecordFile(folder);
    std::array<int, 2> ready{};
    ASSERT_EQ(::pipe(ready.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PracticeRecorder recorder(file);
        recorder.GameStarted(4, 6000);
        for (int i = 0; i < 7; ++i) {
            recorder.PairLanded(Pair("9+9", FactOutcome::Missed, "2+9", FactOutcome::Met), i * 30);
        }
        recorder.waitUntilWritten();
        // The byte is sent only once all seven landings are written, so the parent's kill cannot
        // come too early.
        const char byte = 'k';
        (void)!::write(ready[1], &byte, 1);
        // Waits with the recorder still open, so that no destructor gets to finish the game or
        // close the file.
        for (;;) {
            ::pause();
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    PracticeStore store(file);
    ASSERT_TRUE(store.open()) << store.problem();
    EXPECT_EQ(LandingCount(file), 14);
    const auto games = store.lastGames(4, 30);
    ASSERT_EQ(games.size(), 1U);
    // GameFinished never came, so the score is the one given with the last landing: i = 6 gives
    // 180.
    EXPECT_EQ(games[0].score, 6 * 30);
}

} // namespace
} // namespace pondwise
