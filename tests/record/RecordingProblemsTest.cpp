// What happens to a run's games when the record cannot take them: a record that can only be
// read, a full disk, a column the game does not know, and what a clean exit leaves behind.
#include "OrdinaryUser.h"
#include "RecordFiles.h"
#include "SmallDisk.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace pondwise {
namespace {

bool Exists(const std::filesystem::path& path) {
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

std::string Suffixed(const std::filesystem::path& file, const char* suffix) {
    return file.string() + suffix;
}

// Whoever shows the record hears of each game once its end is written, and finds it there then;
// a landing announces nothing.
TEST(RecordingProblemsTest, EachGameIsAnnouncedOnceItsEndIsWritten) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    PracticeRecorder recorder(file);
    std::atomic<int> announced{0};
    std::atomic<int> gamesFound{-1};
    recorder.setGameWrittenHandler([&] {
        PracticeStore reader(file);
        gamesFound = reader.open() ? reader.gameCount() : -1;
        ++announced;
    });
    recorder.GameStarted(2, 0);
    recorder.PairLanded(SomePair(0), 0);
    recorder.waitUntilWritten();
    EXPECT_EQ(announced, 0);
    recorder.GameFinished(10);
    recorder.waitUntilWritten();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(gamesFound, 1);
}

// A closed game leaves the record alone, without a -wal to be copied or forgotten beside it,
// even when the report still had it open while the game recorded.
TEST(RecordingProblemsTest, AClosedGameLeavesOneFile) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    {
        PracticeStore report(file);
        ASSERT_TRUE(report.open()) << report.problem();
        PracticeRecorder recorder(file);
        recorder.GameStarted(2, 0);
        for (int i = 0; i < 40; ++i) {
            recorder.PairLanded(SomePair(i), i);
        }
        recorder.GameFinished(40);
        recorder.waitUntilWritten();
        EXPECT_EQ(report.gameCount(), 1);
    }
    EXPECT_FALSE(Exists(Suffixed(file, "-wal")));
    EXPECT_FALSE(Exists(Suffixed(file, "-shm")));
    // The file alone is the whole record.
    const auto copy = folder.path() / "copy.sqlite3";
    std::filesystem::copy_file(file, copy);
    PracticeStore restored(copy);
    ASSERT_TRUE(restored.open(200, RecordCheck::Full)) << restored.problem();
    EXPECT_EQ(restored.gameCount(), 1);
    int landings = 0;
    restored.forEachLanding([&](const StoredLanding&) { ++landings; });
    EXPECT_EQ(landings, 80);
}

// A record made read-only is shown but keeps nothing, and says so once; made writable again,
// the next run records, whatever side files the read-only run left.
TEST(RecordingProblemsTest, AReadOnlyRecordIsReadAndTheNextRunRecordsOnceItIsWritable) {
    TempFolder root;
    // The ordinary user must reach the data folder through the temporary one.
    std::filesystem::permissions(root.path(), std::filesystem::perms(0755));
    const auto data = root.path() / "data";
    std::filesystem::create_directory(data);
    ASSERT_TRUE(HandToOrdinaryUser(data.string()));
    const auto file = data / "practice.sqlite3";

    const OrdinaryUserRun run = RunAsOrdinaryUser(data.string(), [&file]() -> std::string {
        MakeRecord(file, 2);
        if (::chmod(file.c_str(), 0444) != 0) {
            return "cannot make the record read-only";
        }
        std::string failures;
        {
            CapturedErrors errors;
            PracticeRecorder recorder(file);
            recorder.openRecord();
            for (int game = 0; game < 3; ++game) {
                recorder.GameStarted(2, 0);
                recorder.PairLanded(SomePair(game), 30);
                recorder.GameFinished(30);
            }
            recorder.waitUntilWritten();
            if (recorder.state().problem != RecordProblem::ReadOnly) {
                failures +=
                    "the recorder did not find the record read-only: " + recorder.state().detail +
                    "; ";
            }
            if (errors.lines() != 1) {
                failures += "said " + std::to_string(errors.lines()) + " times: " + errors.text();
            }
        }
        {
            PracticeStore report(file);
            if (!report.open() || report.problemKind() != RecordProblem::ReadOnly ||
                report.gameCount() != 2) {
                failures +=
                    "the report does not show the two games with the problem: " + report.problem() +
                    "; ";
            }
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            struct stat status {};
            if (::stat(Suffixed(file, suffix).c_str(), &status) == 0 &&
                (status.st_mode & 0200) == 0) {
                failures += std::string(suffix) + " was left read-only; ";
            }
        }
        if (::chmod(file.c_str(), 0644) != 0) {
            return "cannot make the record writable";
        }
        const RecordingState next = PlayOneRun(file);
        if (next.problem != RecordProblem::None || GamesIn(file) != 3) {
            failures += "the next run did not record: " + next.detail;
        }
        return failures;
    });
    if (!run.ran) {
        GTEST_SKIP() << "running as root without the right to become an ordinary user, so "
                        "read-only files cannot be tried";
    }
    EXPECT_EQ(run.failure, "");
}

// A full disk is said once when it starts and once when recording resumes, however many
// landings come meanwhile; what comes after is kept.
TEST(RecordingProblemsTest, AFullDiskIsSaidOnceAndRecordingResumesWhenSpaceIsFreed) {
    TempFolder folder;
    SmallDisk disk(folder.path() / "disk", "512k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): the full disk is not tried";
    }
    const auto file = folder.path() / "disk" / "practice.sqlite3";
    CapturedErrors errors;
    PracticeRecorder recorder(file);
    recorder.GameStarted(2, 0);
    recorder.PairLanded(SomePair(0), 0);
    recorder.waitUntilWritten();
    ASSERT_EQ(recorder.dropped(), 0) << errors.text();

    disk.fill();
    for (int i = 1; i <= 60; ++i) {
        recorder.PairLanded(SomePair(i), i);
        recorder.waitUntilWritten();
    }
    EXPECT_GT(recorder.dropped(), 0);
    EXPECT_EQ(recorder.state().problem, RecordProblem::DiskFull) << recorder.state().detail;
    EXPECT_EQ(errors.lines(), 1) << errors.text();

    disk.free();
    const int droppedWhileFull = recorder.dropped();
    for (int i = 0; i < 5; ++i) {
        recorder.PairLanded(SomePair(i), 100 + i);
    }
    recorder.GameFinished(104);
    recorder.waitUntilWritten();
    EXPECT_EQ(recorder.dropped(), droppedWhileFull);
    EXPECT_EQ(recorder.state().problem, RecordProblem::None);
    EXPECT_EQ(errors.lines(), 2) << errors.text();
    EXPECT_NE(errors.text().find("recording again"), std::string::npos) << errors.text();

    PracticeStore store(file);
    ASSERT_TRUE(store.open()) << store.problem();
    int landings = 0;
    store.forEachLanding([&](const StoredLanding&) { ++landings; });
    EXPECT_EQ(landings, 2 * (1 + 60 + 5 - droppedWhileFull));
    EXPECT_EQ(store.lastGames(2, 1).at(0).score, 104);
}

// A landings table with a column this game does not fill: each landing is refused, said once
// with SQLite's reason, not "not an error".
TEST(RecordingProblemsTest, AColumnTheGameDoesNotKnowIsNamedOnce) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE landings(id INTEGER PRIMARY KEY, game_id INTEGER NOT "
                           "NULL, problem_set INTEGER NOT NULL, landed_at INTEGER NOT NULL, "
                           "question TEXT NOT NULL, answer TEXT NOT NULL, outcome INTEGER NOT "
                           "NULL, child TEXT NOT NULL); PRAGMA user_version=1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    CapturedErrors errors;
    PracticeRecorder recorder(file);
    recorder.GameStarted(2, 0);
    for (int i = 0; i < 20; ++i) {
        recorder.PairLanded(SomePair(i), i);
    }
    recorder.waitUntilWritten();
    EXPECT_EQ(recorder.dropped(), 20);
    EXPECT_EQ(errors.lines(), 1) << errors.text();
    EXPECT_NE(errors.text().find("NOT NULL constraint failed: landings.child"), std::string::npos)
        << errors.text();
    EXPECT_EQ(recorder.state().detail.find("not an error"), std::string::npos);
}

// A record from a newer game is left as it is, and the reason says so in words.
TEST(RecordingProblemsTest, ANewerVersionsRecordIsNamedAsSuch) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    MakeRecord(file, 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    PracticeStore store(file);
    EXPECT_FALSE(store.open());
    EXPECT_EQ(store.problemKind(), RecordProblem::NewerVersion);
    EXPECT_NE(store.problem().find("newer version"), std::string::npos) << store.problem();
    EXPECT_EQ(store.problem().find("another row"), std::string::npos) << store.problem();
}

// Games started in the far future or ended before they began add nothing absurd to today.
TEST(RecordingProblemsTest, TodaysTotalsIgnoreGamesOutsideTheDayAndClampTheirLength) {
    TempFolder folder;
    PracticeStore store(folder.path() / "practice.sqlite3");
    ASSERT_TRUE(store.open()) << store.problem();
    constexpr std::int64_t kDay = 24LL * 3600 * 1000;
    constexpr std::int64_t kToday = 20000 * kDay;
    struct Game {
        std::int64_t started, ended;
    };
    for (const Game g : {Game{kToday + 1000, kToday + 61000},     // one minute today
                         Game{kToday + 2000, kToday - 5 * kDay},  // ended before it began
                         Game{kToday + 3000, kToday + 30 * kDay}, // "lasted" a month
                         Game{INT64_MAX / 2, INT64_MAX / 2 + 9},  // far in the future
                         Game{INT64_MIN / 2, kToday + 4000}}) {   // far in the past
        const auto game = store.addGame(2, 0, g.started);
        ASSERT_TRUE(game);
        ASSERT_TRUE(store.finishGame(*game, 10, g.ended));
    }
    const PlayTotals today = store.totalsSince(kToday, kToday + kDay);
    EXPECT_EQ(today.games, 3);
    EXPECT_EQ(today.playedMs, 60000 + 0 + kDay);
}

} // namespace
} // namespace pondwise
