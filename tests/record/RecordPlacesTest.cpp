// Where the record lives: folders reached through links, and records that cannot be written,
// whose games are still shown.
#include "CaseName.h"
#include "OrdinaryUser.h"
#include "RecordFiles.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace pondwise {
namespace {

struct LinkedPlaceCase {
    const char* why;
    // Makes the real folders and the links; the record's path as the game is given it and the
    // real path it must be found at.
    std::function<std::pair<std::filesystem::path, std::filesystem::path>(
        const std::filesystem::path& root)>
        place;
    int gamesBefore;
};

void PrintTo(const LinkedPlaceCase& c, std::ostream* out) {
    *out << c.why;
}

class LinkedPlaceTest : public ::testing::TestWithParam<LinkedPlaceCase> {};

// Homes moved to another disk and school file servers reach the data folder through links:
// only the record itself and its side files are refused as links.
TEST_P(LinkedPlaceTest, KeepsEveryGame) {
    const LinkedPlaceCase& c = GetParam();
    TempFolder root;
    const auto [given, real] = c.place(root.path());
    if (c.gamesBefore > 0) {
        MakeRecord(real, c.gamesBefore);
    }
    const RecordingState run = PlayOneRun(given);
    EXPECT_EQ(run.problem, RecordProblem::None) << run.detail;
    EXPECT_FALSE(run.movedAside.has_value());
    EXPECT_EQ(GamesIn(real), c.gamesBefore + 1);
    EXPECT_EQ(GamesIn(given), c.gamesBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LinkedPlaceTest,
    ::testing::Values(
        LinkedPlaceCase{"the data folder a link to another disk",
                        [](const std::filesystem::path& root) {
                            std::filesystem::create_directories(root / "disk2" / "pondwise");
                            std::filesystem::create_directory_symlink(root / "disk2",
                                                                      root / "data");
                            return std::pair{root / "data" / "pondwise" / "practice.sqlite3",
                                             root / "disk2" / "pondwise" / "practice.sqlite3"};
                        },
                        50},
        LinkedPlaceCase{
            "home a link, no record yet",
            [](const std::filesystem::path& root) {
                std::filesystem::create_directories(root / "srv" / "anna");
                std::filesystem::create_directory_symlink(root / "srv" / "anna", root / "home");
                const auto inside =
                    std::filesystem::path(".local") / "share" / "pondwise" / "practice.sqlite3";
                return std::pair{root / "home" / inside, root / "srv" / "anna" / inside};
            },
            0}),
    NameByWhy());

// Counts what the record's owner lets the report read.
struct Readable {
    int games = -1;
    int landings = -1;
};

Readable ReadThrough(PracticeRecorder& recorder) {
    Readable found;
    recorder.withStore([&found](RecordAccess& store) {
        found.games = store.gameCount();
        found.landings = 0;
        store.forEachLanding([&found](const StoredLanding&) { ++found.landings; });
    });
    return found;
}

// A record of four games in a data folder that the ordinary user the checks drop to can reach.
class UnwritableRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::permissions(root.path(), std::filesystem::perms(0755));
        std::filesystem::create_directory(data);
        MakeRecord(file, 4);
    }

    TempFolder root;
    const std::filesystem::path data = root.path() / "data";
    const std::filesystem::path file = data / "practice.sqlite3";
};

// A record nobody may write, in a folder nobody may write, as an ordinary user has it: every
// game is shown and can be exported, and the report says why nothing is kept.
TEST_F(UnwritableRecordTest, ShowsEveryGameOfARecordInAnotherUsersFolder) {
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);

    const OrdinaryUserRun run = RunAsOrdinaryUser(data.string(), [this]() -> std::string {
        std::string failures;
        PracticeRecorder recorder(file);
        recorder.openRecord();
        recorder.GameStarted(2, 0);
        recorder.PairLanded(SomePair(1), 30);
        recorder.GameFinished(30);
        recorder.waitUntilWritten();
        if (recorder.state().problem != RecordProblem::ReadOnly) {
            failures += "not said to be read-only: " + recorder.state().detail + "; ";
        }
        const Readable shown = ReadThrough(recorder);
        if (shown.games != 4 || shown.landings != 4 * 10 * 2) {
            failures += "shows " + std::to_string(shown.games) + " games and " +
                        std::to_string(shown.landings) + " landings, not 4 and 80; ";
        }
        return failures;
    });
    ::chmod(data.c_str(), 0755);
    if (!run.ran) {
        GTEST_SKIP() << "running as root without the right to become an ordinary user";
    }
    EXPECT_EQ(run.failure, "");
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

// A record on a small disk of its own (a tmpfs, which needs root), to be filled.
class FullDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): the full disk is not "
                            "tried";
        }
    }

    TempFolder folder;
    SmallDisk disk{folder.path() / "disk", "8m"};
    const std::filesystem::path file = folder.path() / "disk" / "practice.sqlite3";
};

// A disk already full when the game starts: said as a full disk, not as SQLite's "disk I/O
// error"; the games are shown meanwhile, and the first game after space is freed is kept.
TEST_F(FullDiskTest, AFullDiskAtTheStartShowsTheGamesAndRecordsOnceThereIsRoom) {
    MakeRecord(file, 6);
    disk.fill();

    CapturedErrors errors;
    PracticeRecorder recorder(file);
    recorder.openRecord();
    recorder.waitUntilWritten();
    EXPECT_EQ(recorder.state().problem, RecordProblem::DiskFull) << recorder.state().detail;
    const Readable shown = ReadThrough(recorder);
    EXPECT_EQ(shown.games, 6) << errors.text();
    EXPECT_EQ(shown.landings, 6 * 10 * 2);

    disk.free();
    recorder.GameStarted(2, 0);
    recorder.PairLanded(SomePair(1), 30);
    recorder.GameFinished(30);
    recorder.waitUntilWritten();
    EXPECT_EQ(recorder.state().problem, RecordProblem::None) << recorder.state().detail;
    EXPECT_EQ(ReadThrough(recorder).games, 7);
}

// A record nobody may write, with the log and index a killed game left beside it, as another
// user opens it: the games are shown, and no file's rights or bytes change, the index included.
TEST_F(UnwritableRecordTest, ChangesNoSideFileOfARecordThatCanOnlyBeRead) {
    PlaceLog(file,
             LogOf(file, "INSERT INTO games(problem_set, level_offset, started_at, ended_at) "
                         "VALUES(2, 0, 5, 6)"),
             true);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_EQ(::chmod((file.string() + suffix).c_str(), 0444), 0) << suffix;
    }
    const auto before = Snapshot(root.path());

    const OrdinaryUserRun run = RunAsOrdinaryUser(data.string(), [this]() -> std::string {
        const RecordingState played = PlayOneRun(file);
        std::string failures;
        if (played.problem != RecordProblem::ReadOnly) {
            failures += "not said to be read-only: " + played.detail + "; ";
        }
        PracticeRecorder recorder(file);
        if (ReadThrough(recorder).games < 4) {
            failures += "the record's games are not shown; ";
        }
        return failures;
    });
    if (!run.ran) {
        GTEST_SKIP() << "running as root without the right to become an ordinary user";
    }
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(ChangedNames(before, Snapshot(root.path())), "");
}

// The disk filled while a game wrote, and the game ended without a word, its log left beside
// the record; with a little room freed, the next run takes that log as the record's own, without
// needing room for a copy of anything, and records again.
TEST_F(FullDiskTest, RecordingResumesOnceALittleRoomIsFreed) {
    MakeRecord(file, 40);
    const auto spare = folder.path() / "disk" / "spare";
    TempFolder::WriteBytes(spare, std::string(84 * 1024, 's'));
    {
        // A game writing, the disk filled meanwhile, until it refuses; then stopped without
        // closing its record.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const char* game = "INSERT INTO games(problem_set, level_offset, started_at, ended_at) "
                           "VALUES(2, 0, 7, 8)";
        for (int i = 0; i < 20; ++i) {
            ASSERT_EQ(sqlite3_exec(db, game, nullptr, nullptr, nullptr), SQLITE_OK);
        }
        disk.fill();
        for (int i = 0; i < 4000 && sqlite3_exec(db, game, nullptr, nullptr, nullptr) == SQLITE_OK;
             ++i) {
        }
        sqlite3_close(db);
    }
    ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 0U);
    std::filesystem::remove(spare);

    const RecordingState run = PlayOneRun(file);
    EXPECT_EQ(run.problem, RecordProblem::None) << run.detail;
    EXPECT_FALSE(run.movedAside.has_value()) << "the game's own log was set aside";
    disk.free();
    EXPECT_GT(GamesIn(file), 41) << "the log's games and the new one";
    EXPECT_EQ(IntegrityOf(file), "ok");
}

} // namespace
} // namespace pondwise
