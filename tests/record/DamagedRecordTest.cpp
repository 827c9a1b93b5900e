// Odd and damaged records, each met by two runs of the game: what is kept aside (byte for
// byte), what the recorder knows for the report, what each run records, and that nothing
// outside the data folder is made or changed.
#include "CaseName.h"
#include "RecordBackups.h"
#include "RecordFiles.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace pondwise {
namespace {

struct Places {
    std::filesystem::path data;      // the game's data folder
    std::filesystem::path elsewhere; // a folder outside it
    std::filesystem::path record() const { return data / "practice.sqlite3"; }
};

struct OddRecordCase {
    const char* why;
    std::function<KeptFiles(const Places&)> make;
    RecordProblem problem;
    // Games in the record after the first run and after the second, at least; -1: it cannot be
    // opened at all.
    int gamesAfterFirstRun;
    int gamesAfterSecondRun;
    AsideReason reason = AsideReason::Damaged;
    // Where the games of a record moved aside came back from.
    Recovery::Source recovered = Recovery::Nothing;
};

void PrintTo(const OddRecordCase& c, std::ostream* out) {
    *out << c.why;
}

// A record of 58 games, then `damage`.
std::function<KeptFiles(const Places&)> Damaged(KeptFiles (*damage)(const std::filesystem::path&)) {
    return [damage](const Places& at) {
        MakeRecord(at.record(), 58);
        return damage(at.record());
    };
}

// A record of 58 games backed up, 4 games more, then `damage`: the backup is what is left.
std::function<KeptFiles(const Places&)>
DamagedAfterABackup(KeptFiles (*damage)(const std::filesystem::path&)) {
    return [damage](const Places& at) {
        MakeRecord(at.record(), 58);
        std::string error;
        EXPECT_TRUE(CopyRecordTo(at.record(), NewBackupName(at.record(), 1700000000000), error))
            << error;
        {
            PracticeStore store(at.record());
            EXPECT_TRUE(store.open()) << store.problem();
            for (int g = 0; g < 4; ++g) {
                store.addGame(1, 0, 1700000000000 + g);
            }
        }
        return damage(at.record());
    };
}

// A record of 58 games with another database's log beside it, made by `sql`.
std::function<KeptFiles(const Places&)> WithLogOf(const char* sql, bool withIndex = false) {
    return [sql, withIndex](const Places& at) {
        MakeRecord(at.record(), 58);
        return AnotherDatabasesLog(at.record(), at.elsewhere, sql, withIndex);
    };
}

KeptFiles NewerVersion(const Places& at) {
    MakeRecord(at.record(), 3);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(at.record().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return {};
}

KeptFiles LinkTo(const Places& at, const std::filesystem::path& target) {
    std::filesystem::create_symlink(target, at.record());
    return {};
}

// A record of 3 games with a link in the place of one of its side files.
std::function<KeptFiles(const Places&)> SideFileALink(const char* suffix, bool dangling) {
    return [suffix, dangling](const Places& at) {
        MakeRecord(at.record(), 3);
        if (!dangling) {
            TempFolder::WriteBytes(at.elsewhere / "log", "a parent's notes");
        }
        std::filesystem::create_symlink(at.elsewhere / "log", at.record().string() + suffix);
        return KeptFiles{};
    };
}

const char* const kDevZeroSideFiles[] = {"/dev/zero-journal", "/dev/zero-wal", "/dev/zero-shm"};

class OddRecordTest : public ::testing::TestWithParam<OddRecordCase> {
  protected:
    void SetUp() override {
        // Reachable by the ordinary user that other tests drop to.
        std::filesystem::permissions(root.path(), std::filesystem::perms(0755));
        at.data = root.path() / "data";
        at.elsewhere = root.path() / "elsewhere";
        std::filesystem::create_directories(at.data);
        std::filesystem::create_directories(at.elsewhere);
    }

    // The record's folder holds the record and, when kept aside, one damaged copy with the
    // side files that were there: returns that copy's name, empty when none.
    std::string KeptAside() const {
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator(at.data)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                EXPECT_TRUE(found.empty()) << "kept twice: " << found << " and " << name;
                found = name;
            }
        }
        return found;
    }

    // At least `games` in the record, every index agreeing with its table; exactly -1 when it
    // cannot be opened.
    void ExpectGames(int games) const {
        const int found = GamesIn(at.record());
        if (games < 0) {
            EXPECT_EQ(found, games);
            return;
        }
        EXPECT_GE(found, games);
        EXPECT_EQ(IntegrityOf(at.record()), "ok");
    }

    TempFolder root;
    Places at;
};

TEST_P(OddRecordTest, IsKeptAsideWholeOrLeftAloneAndTheReportToldWhy) {
    const OddRecordCase& c = GetParam();
    const KeptFiles made = c.make(at);
    const auto before = Snapshot(root.path());
    const auto elsewhereBefore = Snapshot(at.elsewhere);

    const RecordingState first = PlayOneRun(at.record());
    EXPECT_TRUE(first.checked);
    EXPECT_EQ(first.problem, c.problem) << first.detail;
    ExpectGames(c.gamesAfterFirstRun);

    const std::string aside = KeptAside();
    if (made.empty()) {
        EXPECT_EQ(aside, "");
        EXPECT_FALSE(first.movedAside.has_value());
    } else {
        ASSERT_NE(aside, "") << "nothing was kept aside";
        ASSERT_TRUE(first.movedAside.has_value());
        EXPECT_EQ(first.movedAside->filename().string(), aside);
        EXPECT_EQ(first.asideReason, c.reason);
        EXPECT_EQ(first.recovery.source, c.recovered);
        if (c.recovered != Recovery::Nothing) {
            EXPECT_EQ(first.recovery.games + 1, GamesIn(at.record()));
            EXPECT_GE(first.recovery.gamesKnown, first.recovery.games);
        }
        for (const char* side : {"-wal", "-shm"}) {
            EXPECT_EQ(made.contains(side), std::filesystem::exists(at.data / (aside + side)))
                << side << ": what is kept is what was there";
        }
        for (const auto& [suffix, bytes] : made) {
            const auto kept = at.data / (aside + suffix);
            // Compared without printing what may be 100 KB of bytes.
            EXPECT_TRUE(TempFolder::ReadBytes(kept) == bytes)
                << kept << " holds " << TempFolder::ReadBytes(kept).size() << " bytes, not the "
                << bytes.size() << " that were there";
        }
    }

    const RecordingState second = PlayOneRun(at.record());
    EXPECT_EQ(second.problem, c.problem) << second.detail;
    EXPECT_FALSE(second.movedAside.has_value()) << "the fresh record was judged damaged";
    ExpectGames(c.gamesAfterSecondRun);

    // Nothing outside the data folder is made or changed; a record that could not be written is
    // not touched at all.
    EXPECT_EQ(ChangedNames(elsewhereBefore, Snapshot(at.elsewhere)), "");
    if (c.problem != RecordProblem::None) {
        EXPECT_EQ(ChangedNames(before, Snapshot(root.path())), "");
    }
    for (const char* side : kDevZeroSideFiles) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(side))) << side;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, OddRecordTest,
    ::testing::Values(
        // What a full scan still reads of a damaged record is kept, its indexes made anew; a
        // backup stands in for what cannot be read.
        OddRecordCase{"random bytes in the middle", Damaged(NoiseInTheMiddle), RecordProblem::None,
                      59, 60, AsideReason::Damaged, Recovery::ReadableRows},
        OddRecordCase{"truncated", Damaged(CutShort), RecordProblem::None, 1, 2},
        OddRecordCase{"only index pages broken", Damaged(IndexPagesBroken), RecordProblem::None, 59,
                      60, AsideReason::Damaged, Recovery::ReadableRows},
        OddRecordCase{"a column's name changed in its table's definition",
                      Damaged(AColumnsNameChanged), RecordProblem::None, 59, 60,
                      AsideReason::Damaged, Recovery::ReadableRows},
        OddRecordCase{"the header overwritten after a backup",
                      DamagedAfterABackup(HeaderOverwritten), RecordProblem::None, 59, 60,
                      AsideReason::Damaged, Recovery::BackupAndRows},
        OddRecordCase{"truncated after a backup", DamagedAfterABackup(CutShort),
                      RecordProblem::None, 59, 60, AsideReason::Damaged, Recovery::BackupAndRows},
        OddRecordCase{"text",
                      [](const Places& at) {
                          std::string text;
                          for (int i = 0; i < 300; ++i) {
                              text += "这不是练习记录 line " + std::to_string(i) + "\n";
                          }
                          return Rewrite(at.record(), text);
                      },
                      RecordProblem::None, 1, 2},
        OddRecordCase{"empty",
                      [](const Places& at) {
                          TempFolder::WriteBytes(at.record(), "");
                          return KeptFiles{};
                      },
                      RecordProblem::None, 1, 2},
        OddRecordCase{"a folder",
                      [](const Places& at) {
                          std::filesystem::create_directory(at.record());
                          TempFolder::WriteBytes(at.record() / "inside", "kept");
                          return KeptFiles{};
                      },
                      RecordProblem::NotAFile, -1, -1},
        OddRecordCase{"a link to dev zero",
                      [](const Places& at) { return LinkTo(at, "/dev/zero"); }, RecordProblem::Link,
                      -1, -1},
        OddRecordCase{"a link to a record elsewhere",
                      [](const Places& at) {
                          MakeRecord(at.elsewhere / "practice.sqlite3", 2);
                          return LinkTo(at, at.elsewhere / "practice.sqlite3");
                      },
                      RecordProblem::Link, -1, -1},
        OddRecordCase{"a link to a file elsewhere",
                      [](const Places& at) {
                          TempFolder::WriteBytes(at.elsewhere / "notes.txt", "a parent's notes");
                          return LinkTo(at, at.elsewhere / "notes.txt");
                      },
                      RecordProblem::Link, -1, -1},
        OddRecordCase{"a dangling link",
                      [](const Places& at) { return LinkTo(at, at.elsewhere / "none.sqlite3"); },
                      RecordProblem::Link, -1, -1},
        OddRecordCase{"the header overwritten", Damaged(HeaderOverwritten), RecordProblem::None, 1,
                      2},
        OddRecordCase{
            "another program's database",
            [](const Places& at) { return AnotherProgramsDatabase(at.record(), at.elsewhere); },
            RecordProblem::None, 1, 2, AsideReason::NotOurs},
        // A log that is not the record's own is never replayed into it, however it was made:
        // the record goes on with every game, and the copy holds both as they were found.
        OddRecordCase{"a wal of another record",
                      [](const Places& at) {
                          MakeRecord(at.record(), 58);
                          return AnotherRecordsLog(at.record(), at.elsewhere, 3,
                                                   "INSERT INTO games(problem_set, level_offset, "
                                                   "started_at, ended_at) VALUES(4, 0, 1, 2)");
                      },
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"a wal of another database",
                      WithLogOf("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); CREATE "
                                "TABLE tags(name TEXT); INSERT INTO notes(text) VALUES('milk')"),
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"a wal whose database has a table named games",
                      WithLogOf("CREATE TABLE games(id INTEGER PRIMARY KEY, title TEXT); INSERT "
                                "INTO games(title) VALUES('chess')"),
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"a wal whose database has a table named children",
                      WithLogOf("CREATE TABLE children(id INTEGER PRIMARY KEY, name TEXT)", true),
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"a wal whose database has tables named games and landings",
                      WithLogOf("CREATE TABLE games(id, title); CREATE TABLE landings(id, text)"),
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"a wal whose database holds only a view",
                      WithLogOf("CREATE VIEW v AS SELECT 1"), RecordProblem::None, 59, 60,
                      AsideReason::ForeignLog},
        OddRecordCase{"a wal whose database holds only a version",
                      WithLogOf("PRAGMA user_version = 1", true), RecordProblem::None, 59, 60,
                      AsideReason::ForeignLog},
        OddRecordCase{"a wal of every page of another record, made by vacuum",
                      [](const Places& at) {
                          MakeRecord(at.record(), 58);
                          return AnotherRecordsLog(at.record(), at.elsewhere, 20, "VACUUM");
                      },
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"a wal of a fresh record of another machine, killed in its first run",
                      [](const Places& at) {
                          MakeRecord(at.record(), 58);
                          return AFreshRecordsFirstLog(at.record(), at.elsewhere);
                      },
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"yesterday's copy put back under today's log and index",
                      Damaged(YesterdaysCopyUnderTodaysLog), RecordProblem::None, 59, 60,
                      AsideReason::ForeignLog},
        // A link beside the record is refused by its own name, and the games are still shown.
        OddRecordCase{"its wal a link", SideFileALink("-wal", false), RecordProblem::OddSideFile, 3,
                      3},
        OddRecordCase{"its shm a dangling link", SideFileALink("-shm", true),
                      RecordProblem::OddSideFile, 3, 3},
        OddRecordCase{"a newer version", NewerVersion, RecordProblem::NewerVersion, -1, -1}),
    NameByWhy());

} // namespace
} // namespace pondwise
