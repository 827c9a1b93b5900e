// Odd and damaged records, each met by two runs of the game: what is kept aside (byte for
// byte), what the recorder knows for the report, what each run records, and that nothing
// outside the data folder is made or changed.
#include "CaseName.h"
#include "RecordFiles.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace pondwise {
namespace {

// What a case put in place, and what of it must be found kept aside afterwards: the record's
// bytes under "", its side files' under "-wal" and "-shm".
using KeptFiles = std::map<std::string, std::string>;

// Both folders lie under the test's one temporary root, so a snapshot of that root covers them
// together. The path from record() is computed on each call, and a case may put a file, a folder,
// a link or nothing usable there.
struct Places {
    std::filesystem::path data;      // the game's data folder
    std::filesystem::path elsewhere; // a folder outside it
    std::filesystem::path record() const { return data / "practice.sqlite3"; }
};

// The two counts tell what became of the record. 1 and 2 mean a fresh record was begun and then
// kept; 59 and 60 mean the 58 games made were carried on, one more for each run; -1 twice means
// the record was refused.
struct OddRecordCase {
    const char* why;
    std::function<KeptFiles(const Places&)> make;
    RecordProblem problem;
    // Games in the record after the first run and after the second; -1: it cannot be opened.
    int gamesAfterFirstRun;
    // A negative value here also makes the test demand that the whole temporary root is unchanged
    // after both runs.
    int gamesAfterSecondRun;
    // Compared only when make returns files to be kept aside, so cases that return none can leave
    // the default.
    AsideReason reason = AsideReason::Damaged;
};

// GoogleTest finds this by argument-dependent lookup and prints the reason in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const OddRecordCase& c, std::ostream* out) {
    *out << c.why;
}

KeptFiles RecordWithBytesInTheMiddle(const Places& at) {
    MakeRecord(at.record(), 58);
    std::string bytes = TempFolder::ReadBytes(at.record());
    std::mt19937 random(19);
    // The damage starts at the halfway byte and leaves the file header whole, so the file still
    // looks like a database at its start. The record must be longer than 16384 bytes, or the loop
    // would run past the end of the string. The fixed seed gives the same 8192 bytes on each run.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i) {
        bytes[i] = static_cast<char>(random());
    }
    TempFolder::WriteBytes(at.record(), bytes);
    return {{"", bytes}};
}

KeptFiles TruncatedRecord(const Places& at) {
    MakeRecord(at.record(), 58);
    const std::string bytes = TempFolder::ReadBytes(at.record());
    // The extra 100 bytes make the cut fall inside a page. A file of 40960 bytes, for instance, is
    // cut to 20580: five pages of 4096 bytes and 100 bytes of a sixth.
    TempFolder::WriteBytes(at.record(), bytes.substr(0, bytes.size() / 2 + 100));
    return {{"", bytes.substr(0, bytes.size() / 2 + 100)}};
}

KeptFiles HeaderOverwritten(const Places& at) {
    MakeRecord(at.record(), 58);
    std::string bytes = TempFolder::ReadBytes(at.record());
    // These 16 bytes are the string by which SQLite knows its own files. Replacing them with as
    // many others leaves every later byte at its offset, so nothing but the header is wrong.
    bytes.replace(0, 16, std::string(16, 'x'));
    TempFolder::WriteBytes(at.record(), bytes);
    return {{"", bytes}};
}

// A database of another program, its write-ahead log copied while it was open.
std::string AnotherProgramsWal(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    // Without this setting, closing the last connection would copy the log into the database and
    // delete it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; CREATE TABLE "
                           "notes(id INTEGER PRIMARY KEY, text TEXT); CREATE TABLE tags(name "
                           "TEXT); INSERT INTO notes(text) VALUES('milk'), ('eggs'); INSERT INTO "
                           "tags VALUES('shopping')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Read before the close, while the log surely holds the committed pages. These few statements
    // stay far below the size at which SQLite checkpoints by itself.
    const std::string wal = TempFolder::ReadBytes(database.string() + "-wal");
    sqlite3_close(db);
    EXPECT_FALSE(wal.empty());
    return wal;
}

KeptFiles RecordWithAnotherDatabasesWal(const Places& at) {
    MakeRecord(at.record(), 58);
    const std::string wal = AnotherProgramsWal(at.elsewhere / "notes.sqlite3");
    TempFolder::WriteBytes(at.record().string() + "-wal", wal);
    // The record is read again only after the log is beside it, but no connection is opened in
    // between, so these are the bytes the game will find.
    return {{"", TempFolder::ReadBytes(at.record())}, {"-wal", wal}};
}

// The file is a sound SQLite database, so only its contents can show that it is not a practice
// record; hence the case expects NotOurs and not Damaged. With no write-ahead log switched on,
// everything is in the one file after the close, and copying that file is enough.
KeptFiles AnotherProgramsDatabase(const Places& at) {
    const auto other = at.elsewhere / "notes.sqlite3";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO "
                           "notes(text) VALUES('milk')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string bytes = TempFolder::ReadBytes(other);
    TempFolder::WriteBytes(at.record(), bytes);
    return {{"", bytes}};
}

// About 9 KB of text, well beyond the length of a database header, so the file is refused for what
// it holds and not for being short.
KeptFiles Text(const Places& at) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "这不是练习记录 line " + std::to_string(i) + "\n";
    }
    TempFolder::WriteBytes(at.record(), text);
    return {{"", text}};
}

// The record with a -wal of another record beside it, whose pages do not fit it.
KeptFiles RecordWithForeignWal(const Places& at) {
    MakeRecord(at.record(), 58);
    const auto other = at.elsewhere / "other.sqlite3";
    MakeRecord(other, 3);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The added game stays in the other record's log because that record is already in WAL mode;
    // nothing here switches it on, and the check for an empty log below would catch a change. Both
    // records have the same tables, so a replayed log would be harder to notice than one from
    // another program.
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO games(problem_set, level_offset, started_at, ended_at) "
                           "VALUES(4, 0, 1, 2)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string wal = TempFolder::ReadBytes(other.string() + "-wal");
    sqlite3_close(db);
    EXPECT_FALSE(wal.empty());
    TempFolder::WriteBytes(at.record().string() + "-wal", wal);
    return {{"", TempFolder::ReadBytes(at.record())}, {"-wal", wal}};
}

KeptFiles NewerVersion(const Places& at) {
    MakeRecord(at.record(), 3);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(at.record().c_str(), &db), SQLITE_OK);
    // Only the version number in the header changes and the three games stay readable. Nothing is
    // returned, because such a record must be left where it is and not moved aside.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return {};
}

KeptFiles LinkTo(const Places& at, const std::filesystem::path& target) {
    // The target need not exist: creating a link does not check it, which the dangling case relies
    // on.
    std::filesystem::create_symlink(target, at.record());
    return {};
}

// The names SQLite would give its side files if it followed a link to /dev/zero. They lie outside
// the temporary root, so the snapshots cannot see them and the test looks for them by name.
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
            // Side files carry the copy's name with a suffix, so they are passed over here;
            // otherwise one copy with its log would count as two.
            if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                EXPECT_TRUE(found.empty()) << "kept twice: " << found << " and " << name;
                found = name;
            }
        }
        return found;
    }

    TempFolder root;
    Places at;
};

TEST_P(OddRecordTest, IsKeptAsideWholeOrLeftAloneAndTheReportToldWhy) {
    const OddRecordCase& c = GetParam();
    const KeptFiles made = c.make(at);
    // Both snapshots are taken after the case is made, so its own files count as already there and
    // any difference comes from the two runs.
    const auto before = Snapshot(root.path());
    const auto elsewhereBefore = Snapshot(at.elsewhere);

    const RecordingState first = PlayOneRun(at.record());
    EXPECT_TRUE(first.checked);
    EXPECT_EQ(first.problem, c.problem) << first.detail;
    EXPECT_EQ(GamesIn(at.record()), c.gamesAfterFirstRun);

    const std::string aside = KeptAside();
    if (made.empty()) {
        EXPECT_EQ(aside, "");
        EXPECT_FALSE(first.movedAside.has_value());
    } else {
        // These two must stop the test: the lines below dereference movedAside and build paths
        // from the name.
        ASSERT_NE(aside, "") << "nothing was kept aside";
        ASSERT_TRUE(first.movedAside.has_value());
        EXPECT_EQ(first.movedAside->filename().string(), aside);
        EXPECT_EQ(first.asideReason, c.reason);
        for (const char* side : {"-wal", "-shm"}) {
            // Checked in both directions. When the case made "" and "-wal", the copy must have a
            // -wal and must not have a -shm.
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

    // The second run shows that the first left a lasting state: a fresh record goes from 1 game to
    // 2, where one set aside again would be back at 1, and a refused record is refused for the
    // same reason.
    const RecordingState second = PlayOneRun(at.record());
    EXPECT_EQ(second.problem, c.problem) << second.detail;
    EXPECT_FALSE(second.movedAside.has_value()) << "the fresh record was judged damaged";
    EXPECT_EQ(GamesIn(at.record()), c.gamesAfterSecondRun);

    // Nothing outside the data folder is made or changed; a record that could not be used is
    // not touched at all.
    EXPECT_EQ(ChangedNames(elsewhereBefore, Snapshot(at.elsewhere)), "");
    if (c.gamesAfterSecondRun < 0) {
        // Compared with the state before the first run, so a change made by either run is found.
        EXPECT_EQ(ChangedNames(before, Snapshot(root.path())), "");
    }
    for (const char* side : kDevZeroSideFiles) {
        // symlink_status does not follow links, so even a dangling link at one of these names
        // would fail the test.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(side))) << side;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, OddRecordTest,
    ::testing::Values(
        OddRecordCase{"random bytes in the middle", RecordWithBytesInTheMiddle, RecordProblem::None,
                      1, 2},
        OddRecordCase{"truncated", TruncatedRecord, RecordProblem::None, 1, 2},
        OddRecordCase{"text", Text, RecordProblem::None, 1, 2},
        OddRecordCase{"empty",
                      [](const Places& at) {
                          // SQLite takes a file of no bytes as a new, empty database, so there is
                          // nothing to keep aside and the games count from 1.
                          TempFolder::WriteBytes(at.record(), "");
                          return KeptFiles{};
                      },
                      RecordProblem::None, 1, 2},
        OddRecordCase{"a folder",
                      [](const Places& at) {
                          std::filesystem::create_directory(at.record());
                          // The file inside makes the folder non-empty, and the snapshot of the
                          // root then shows whether its contents were left alone.
                          TempFolder::WriteBytes(at.record() / "inside", "kept");
                          return KeptFiles{};
                      },
                      RecordProblem::NotAFile, -1, -1},
        OddRecordCase{"a link to dev zero",
                      [](const Places& at) { return LinkTo(at, "/dev/zero"); }, RecordProblem::Link,
                      -1, -1},
        OddRecordCase{"a link to a record elsewhere",
                      [](const Places& at) {
                          // The target is a sound record, so the link alone is the reason for
                          // refusing it. A game written through the link would show up as a change
                          // in the other folder.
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
        OddRecordCase{"the header overwritten", HeaderOverwritten, RecordProblem::None, 1, 2},
        // A log that is not the record's own is never replayed into it: the record goes on,
        // and the copy holds both as they were found.
        OddRecordCase{"a wal of another record", RecordWithForeignWal, RecordProblem::None, 59, 60,
                      AsideReason::ForeignLog},
        OddRecordCase{"a wal of another database", RecordWithAnotherDatabasesWal,
                      RecordProblem::None, 59, 60, AsideReason::ForeignLog},
        OddRecordCase{"another program's database", AnotherProgramsDatabase, RecordProblem::None, 1,
                      2, AsideReason::NotOurs},
        OddRecordCase{"its wal a link",
                      [](const Places& at) {
                          // Here the record itself is sound and only its log is a link. The whole
                          // record is still refused, since writing to the log would write into the
                          // file the link points to.
                          MakeRecord(at.record(), 3);
                          TempFolder::WriteBytes(at.elsewhere / "log", "a parent's notes");
                          std::filesystem::create_symlink(at.elsewhere / "log",
                                                          at.record().string() + "-wal");
                          return KeptFiles{};
                      },
                      RecordProblem::Link, -1, -1},
        OddRecordCase{"a newer version", NewerVersion, RecordProblem::NewerVersion, -1, -1}),
    NameByWhy());

} // namespace
} // namespace pondwise
