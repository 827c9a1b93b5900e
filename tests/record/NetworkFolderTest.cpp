// The record in a data folder on a network file system (a school's home folders): a rollback
// journal instead of the write-ahead log, whose index other machines never see. No test machine
// has a file server, so the store is told where it is through its check of the folder.
#include "CaseName.h"
#include "FilesystemKind.h"
#include "RecordFiles.h"

#include <csignal>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sqlite3.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pondwise {
namespace {

bool OnNetwork(const std::filesystem::path&) {
    return true;
}

bool OnLocalDisk(const std::filesystem::path&) {
    return false;
}

bool Exists(const std::filesystem::path& file) {
    return std::filesystem::exists(std::filesystem::symlink_status(file));
}

std::filesystem::path Side(const std::filesystem::path& file, const char* suffix) {
    return file.string() + suffix;
}

// The first column of the first row of `sql`, asked of the record through a connection of its
// own; an error's message when there is none.
std::string Ask(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string answer;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            answer = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        } else {
            answer = std::string("error: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

// SQLite's own mark of a record in WAL mode: the file format bytes of its header are 2.
bool HeaderSaysWal(const std::filesystem::path& file) {
    const std::string bytes = TempFolder::ReadBytes(file);
    return bytes.size() > 19 && bytes[18] == 2 && bytes[19] == 2;
}

// Writes `games` games of ten landings each, the n-th started at `firstStart + n`; false, with
// the store's words on the error output, when one was not kept.
bool PlayGames(PracticeStore& store, int games, int problemSet, std::int64_t firstStart) {
    for (int g = 0; g < games; ++g) {
        const auto game = store.addGame(problemSet, 0, firstStart + g);
        bool kept = game.has_value();
        for (int l = 0; kept && l < 10; ++l) {
            kept = store.addLanding(*game, SomePair(l), l * 30, firstStart + g);
        }
        if (!kept || !store.finishGame(*game, 300 + g, firstStart + g)) {
            std::cerr << "game " << g << " of set " << problemSet << ": " << store.problem()
                      << "\n";
            return false;
        }
    }
    return true;
}

void MakeRecordAt(const std::filesystem::path& file, int games, NetworkFolderCheck check) {
    PracticeStore store(file, check);
    ASSERT_TRUE(store.open()) << store.problem();
    ASSERT_TRUE(PlayGames(store, games, 2, 1000000));
}

// A record made at home, then opened once on the network folder: a rollback journal's record,
// without a fsync of the journal for each of its landings.
void MakeNetworkRecord(const std::filesystem::path& file, int games) {
    MakeRecordAt(file, games, OnLocalDisk);
    PracticeStore store(file, OnNetwork);
    ASSERT_TRUE(store.open()) << store.problem();
    ASSERT_EQ(store.gameCount(), games);
}

// What a game kept: its start, its score and how many landings, one line each, in order.
std::string GamesAsKept(const std::filesystem::path& file) {
    return Ask(file, "SELECT group_concat(line, ' ') FROM (SELECT g.started_at || ':' || "
                     "g.score || ':' || (SELECT count(*) FROM landings l WHERE l.game_id = g.id) "
                     "AS line FROM games g ORDER BY g.id)");
}

struct FolderKindCase {
    const char* why;
    NetworkFolderCheck check;
    const char* journalMode;
    // A -wal beside the record while it is open.
    bool logWhileOpen;
};

void PrintTo(const FolderKindCase& c, std::ostream* out) {
    *out << c.why;
}

class FolderKindTest : public ::testing::TestWithParam<FolderKindCase> {};

// Either way the record is one file once closed, and every game reads back.
TEST_P(FolderKindTest, KeepsItsJournalBesideTheRecordOnlyWhileOpen) {
    const FolderKindCase& c = GetParam();
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    {
        PracticeStore store(file, c.check);
        ASSERT_TRUE(store.open()) << store.problem();
        ASSERT_TRUE(PlayGames(store, 6, 3, 5000));
        EXPECT_EQ(Ask(file, "PRAGMA journal_mode"), c.journalMode);
        EXPECT_EQ(Exists(Side(file, "-wal")), c.logWhileOpen);
        EXPECT_EQ(Exists(Side(file, "-shm")), c.logWhileOpen);
        EXPECT_FALSE(Exists(Side(file, "-journal"))) << "a write was left unfinished";
    }
    for (const char* side : kSideFiles) {
        EXPECT_FALSE(Exists(Side(file, side))) << side << " left beside the closed record";
    }
    EXPECT_EQ(HeaderSaysWal(file), c.logWhileOpen);

    PracticeStore again(file, c.check);
    ASSERT_TRUE(again.open(200, RecordCheck::Full)) << again.problem();
    EXPECT_EQ(again.gameCount(), 6);
    std::vector<int> scores;
    for (const GameScore& game : again.lastGames(3, 30)) {
        scores.push_back(game.score);
    }
    std::sort(scores.begin(), scores.end());
    EXPECT_EQ(scores, (std::vector<int>{300, 301, 302, 303, 304, 305}));
    int landings = 0;
    again.forEachLanding([&landings](const StoredLanding&) { ++landings; });
    EXPECT_EQ(landings, 6 * 10 * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderKindTest,
    ::testing::Values(FolderKindCase{"on a network file system", OnNetwork, "delete", false},
                      FolderKindCase{"on a local disk", OnLocalDisk, "wal", true}),
    NameByWhy());

// A home record in WAL mode, as the data folder is moved to the school's server: what is
// left beside it, and the games it must hold then.
struct MovedRecordCase {
    const char* why;
    // Leaves something beside the record made at home.
    std::function<void(const std::filesystem::path& record, const std::filesystem::path& away)>
        leave;
    int games;
    // The guard kept a log that was not the record's own aside before the switch.
    bool logKeptAside;
};

void PrintTo(const MovedRecordCase& c, std::ostream* out) {
    *out << c.why;
}

// Games written to the record's log by a program that stopped before it put them in the record.
void LeaveGamesInTheLog(const std::filesystem::path& record, int games) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(record.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (int g = 0; g < games; ++g) {
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO games(problem_set, level_offset, started_at, "
                               "ended_at, score, finished) VALUES(2, 0, 7, 7, 1, 1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    sqlite3_close(db);
}

class MovedToNetworkTest : public ::testing::TestWithParam<MovedRecordCase> {};

TEST_P(MovedToNetworkTest, SwitchesToARollbackJournalAndKeepsEveryGame) {
    const MovedRecordCase& c = GetParam();
    TempFolder folder;
    const auto file = folder.path() / "data" / "practice.sqlite3";
    std::filesystem::create_directories(folder.path() / "away");
    MakeRecordAt(file, 20, OnLocalDisk);
    c.leave(file, folder.path() / "away");
    ASSERT_TRUE(HeaderSaysWal(file));

    {
        PracticeStore store(file, OnNetwork);
        ASSERT_TRUE(store.open(200, RecordCheck::Full)) << store.problem();
        EXPECT_EQ(store.problemKind(), RecordProblem::None) << store.problem();
        EXPECT_EQ(store.movedAside().has_value(), c.logKeptAside);
        if (c.logKeptAside) {
            EXPECT_EQ(store.asideReason(), AsideReason::ForeignLog);
            EXPECT_TRUE(Exists(Side(*store.movedAside(), "-wal")));
        }
        // The log was replayed or kept aside, and none is kept from now on.
        EXPECT_FALSE(Exists(Side(file, "-wal")));
        EXPECT_FALSE(Exists(Side(file, "-shm")));
        EXPECT_FALSE(HeaderSaysWal(file));
        EXPECT_EQ(Ask(file, "PRAGMA journal_mode"), "delete");
        EXPECT_EQ(store.gameCount(), c.games);
        EXPECT_TRUE(PlayGames(store, 1, 4, 9000));
    }
    EXPECT_EQ(GamesIn(file), c.games + 1);
    EXPECT_EQ(Ask(file, "PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Records, MovedToNetworkTest,
    ::testing::Values(
        MovedRecordCase{"closed at home",
                        [](const std::filesystem::path&, const std::filesystem::path&) {}, 20,
                        false},
        MovedRecordCase{"its own log beside it",
                        [](const std::filesystem::path& record, const std::filesystem::path&) {
                            LeaveGamesInTheLog(record, 3);
                            ASSERT_TRUE(Exists(Side(record, "-wal")));
                        },
                        23, false},
        // Replayed by the switch, this log would read the record as the other one.
        MovedRecordCase{"another record's log beside it",
                        [](const std::filesystem::path& record, const std::filesystem::path& away) {
                            const auto other = away / "other.sqlite3";
                            MakeRecordAt(other, 3, OnLocalDisk);
                            LeaveGamesInTheLog(other, 2);
                            TempFolder::WriteBytes(Side(record, "-wal"),
                                                   TempFolder::ReadBytes(Side(other, "-wal")));
                        },
                        20, true}),
    NameByWhy());

// One child's games in a program of its own, on the network folder: exits 0 when every game was
// kept. After each game it waits for the other program's, so that the two write in turns.
[[noreturn]] void RecordInTurns(const std::filesystem::path& file, int problemSet, int games,
                                int tellOther, int hearOther) {
    bool kept = false;
    {
        PracticeStore store(file, OnNetwork);
        kept = store.open(2000, RecordCheck::Full);
        // As the recorder waits for another program's landing.
        store.setBusyTimeout(1000);
        for (int g = 0; kept && g < games; ++g) {
            kept = PlayGames(store, 1, problemSet, problemSet * 1000 + g);
            char turn = 't';
            kept = kept && ::write(tellOther, &turn, 1) == 1 && ::read(hearOther, &turn, 1) == 1;
        }
        if (!kept) {
            std::cerr << "set " << problemSet << ": " << store.problem() << "\n";
        }
    }
    ::_exit(kept ? 0 : 1);
}

// Two logins of one child on two machines: each program's games are all there once.
TEST(NetworkFolderTest, TwoProgramsWritingInTurnsKeepEveryGameOfBoth) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    constexpr int kGames = 8;
    std::array<std::array<int, 2>, 2> toChild{};
    ASSERT_EQ(::pipe(toChild[0].data()), 0);
    ASSERT_EQ(::pipe(toChild[1].data()), 0);
    std::array<pid_t, 2> children{};
    for (std::size_t c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Only the other program holds the end this one hears from: its end is heard.
            ::close(toChild[c][1]);
            ::close(toChild[1 - c][0]);
            RecordInTurns(file, 5 + static_cast<int>(c), kGames, toChild[1 - c][1], toChild[c][0]);
        }
    }
    for (const auto& ends : toChild) {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program lost a game";
    }

    EXPECT_EQ(Ask(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Ask(file, "PRAGMA journal_mode"), "delete");
    PracticeStore store(file, OnNetwork);
    ASSERT_TRUE(store.open()) << store.problem();
    EXPECT_EQ(store.gameCount(), 2 * kGames);
    for (const int set : {5, 6}) {
        std::vector<std::int64_t> starts;
        for (const GameScore& game : store.lastGames(set, 100)) {
            starts.push_back(game.startedAtMs);
        }
        std::sort(starts.begin(), starts.end());
        std::vector<std::int64_t> expected;
        for (int g = 0; g < kGames; ++g) {
            expected.push_back(set * 1000 + g);
        }
        EXPECT_EQ(starts, expected) << "set " << set;
    }
    int landings = 0;
    store.forEachLanding([&landings](const StoredLanding&) { ++landings; });
    EXPECT_EQ(landings, 2 * kGames * 10 * 2);
}

// How a writer stops in the middle of a write that has already reached the record's file.
struct CutShortCase {
    const char* why;
    NetworkFolderCheck check;
    // Killed from outside while it holds the record, or gone by itself.
    bool killed;
};

void PrintTo(const CutShortCase& c, std::ostream* out) {
    *out << c.why;
}

// In a program of its own: rewrites every landing and removes every game in one transaction,
// with a cache so small that the changed pages go to the record's file before the commit.
// Says so through `ready`, then is killed or leaves.
[[noreturn]] void WriteUntilStopped(const std::filesystem::path& file, bool waitToBeKilled,
                                    int ready) {
    sqlite3* db = nullptr;
    const bool begun =
        sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA cache_size=2; BEGIN IMMEDIATE; UPDATE landings SET question = "
                     "question || '?', answer = answer || '?'; DELETE FROM games;",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    const char byte = begun ? 'w' : 'x';
    (void)!::write(ready, &byte, 1);
    while (begun && waitToBeKilled) {
        ::pause();
    }
    ::_exit(begun ? 0 : 1);
}

class CutShortWriteTest : public ::testing::TestWithParam<CutShortCase> {};

// SQLite's journal of a write cut short puts back the record as it was: it is the record's own,
// played back where it lies and never moved aside.
TEST_P(CutShortWriteTest, IsRolledBackAndEveryEarlierGameIsThere) {
    const CutShortCase& c = GetParam();
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    MakeNetworkRecord(file, 40);
    const std::string before = GamesAsKept(file);
    const std::string bytesBefore = TempFolder::ReadBytes(file);

    std::array<int, 2> ready{};
    ASSERT_EQ(::pipe(ready.data()), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        WriteUntilStopped(file, c.killed, ready[1]);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (c.killed) {
        ::kill(writer, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_EQ(byte, 'w') << "the writer could not begin";
    ASSERT_TRUE(Exists(Side(file, "-journal"))) << "no journal was left";
    ASSERT_NE(TempFolder::ReadBytes(file), bytesBefore) << "the write never reached the record";

    {
        PracticeStore store(file, c.check);
        ASSERT_TRUE(store.open(200, RecordCheck::Full)) << store.problem();
        EXPECT_EQ(store.problemKind(), RecordProblem::None) << store.problem();
        EXPECT_FALSE(store.movedAside().has_value());
        EXPECT_FALSE(Exists(Side(file, "-journal")));
        EXPECT_EQ(store.gameCount(), 40);
    }
    EXPECT_EQ(GamesAsKept(file), before);
    EXPECT_EQ(Ask(file, "SELECT count(*) FROM landings WHERE question LIKE '%?'"), "0");
    EXPECT_EQ(Ask(file, "PRAGMA integrity_check"), "ok");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
            << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CutShortWriteTest,
    ::testing::Values(CutShortCase{"killed on a network folder", OnNetwork, true},
                      CutShortCase{"gone on a network folder", OnNetwork, false},
                      CutShortCase{"killed, the folder moved home since", OnLocalDisk, true}),
    NameByWhy());

// Another machine in the middle of a write, as far as SQLite's locks show it.
struct HeldRecordCase {
    const char* why;
    // Begins the write that holds the record.
    const char* hold;
};

void PrintTo(const HeldRecordCase& c, std::ostream* out) {
    *out << c.why;
}

// In a program of its own: holds the record with `hold` and an unfinished game until told
// through `release`, then commits; exits 0 when all of it went through.
[[noreturn]] void HoldUntilTold(const std::filesystem::path& file, const char* hold, int ready,
                                int release) {
    sqlite3* db = nullptr;
    bool held = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, hold, nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db,
                             "INSERT INTO games(problem_set, level_offset, started_at, ended_at) "
                             "VALUES(7, 0, 1, 1)",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    char byte = held ? 'h' : 'x';
    (void)!::write(ready, &byte, 1);
    held = held && ::read(release, &byte, 1) == 1 &&
           sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    ::_exit(held ? 0 : 1);
}

class HeldRecordTest : public ::testing::TestWithParam<HeldRecordCase> {};

// A record another machine is writing is only busy: its journal is that machine's, and the
// record is never judged damaged for it.
TEST_P(HeldRecordTest, IsBusyNeverDamaged) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    MakeNetworkRecord(file, 5);
    std::array<int, 2> ready{};
    std::array<int, 2> release{};
    ASSERT_EQ(::pipe(ready.data()), 0);
    ASSERT_EQ(::pipe(release.data()), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        HoldUntilTold(file, GetParam().hold, ready[1], release[0]);
    }
    char byte = 0;
    const bool held = ::read(ready[0], &byte, 1) == 1 && byte == 'h';
    if (held) {
        PracticeStore store(file, OnNetwork);
        store.open(300, RecordCheck::Full);
        EXPECT_NE(store.problemKind(), RecordProblem::Damaged) << store.problem();
        EXPECT_FALSE(store.movedAside().has_value());
        EXPECT_TRUE(Exists(Side(file, "-journal"))) << "the other program's journal was taken";
    }
    (void)!::write(release[1], "r", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    for (const int end : {ready[0], ready[1], release[0], release[1]}) {
        ::close(end);
    }
    ASSERT_TRUE(held) << "the other program could not begin its write";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "its write was lost";

    PracticeStore store(file, OnNetwork);
    ASSERT_TRUE(store.open(200, RecordCheck::Full)) << store.problem();
    EXPECT_FALSE(store.movedAside().has_value());
    EXPECT_EQ(store.gameCount(), 6);
    EXPECT_EQ(Ask(file, "PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, HeldRecordTest,
    ::testing::Values(HeldRecordCase{"another program writing", "BEGIN IMMEDIATE"},
                      HeldRecordCase{"another program committing", "BEGIN EXCLUSIVE"}),
    NameByWhy());

// A damaged record goes aside with the journal beside it, not leaving that journal to the new
// record: here one that SQLite does not play back (its header zeroed, as a program keeping its
// journal between writes leaves it).
TEST(NetworkFolderTest, ADamagedRecordIsMovedAsideWithItsJournal) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    MakeNetworkRecord(file, 40);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=PERSIST; UPDATE games SET score = 1", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string journal = TempFolder::ReadBytes(Side(file, "-journal"));
    ASSERT_FALSE(journal.empty());
    std::string bytes = TempFolder::ReadBytes(file);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    TempFolder::WriteBytes(file, bytes);

    PracticeStore store(file, OnNetwork);
    ASSERT_TRUE(store.open(200, RecordCheck::Full)) << store.problem();
    ASSERT_TRUE(store.movedAside().has_value());
    EXPECT_EQ(store.asideReason(), AsideReason::Damaged);
    EXPECT_TRUE(TempFolder::ReadBytes(*store.movedAside()) == bytes);
    EXPECT_TRUE(TempFolder::ReadBytes(Side(*store.movedAside(), "-journal")) == journal);
    EXPECT_FALSE(Exists(Side(file, "-journal")));
    // What the damaged file still gave is the new record, its journal never played into it.
    EXPECT_EQ(store.gameCount(), store.recovery().games);
    EXPECT_EQ(store.recovery().source, Recovery::ReadableRows);
    EXPECT_TRUE(PlayGames(store, 1, 2, 1));
}

struct FolderCase {
    const char* why;
    std::filesystem::path folder;
    // statfs's type the folder must have for the case to say anything; 0: any.
    long type;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.why;
}

class LocalFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LocalFolderTest, IsNotTakenForANetworkOne) {
    const FolderCase& c = GetParam();
    TempFolder temporary;
    const auto folder = c.folder.empty() ? temporary.path() : c.folder;
    struct statfs about {};
    if (c.type != 0 && (::statfs(folder.c_str(), &about) != 0 || about.f_type != c.type)) {
        GTEST_SKIP() << folder << " is not what the case is about here";
    }
    EXPECT_FALSE(IsOnNetworkFilesystem(folder));
}

INSTANTIATE_TEST_SUITE_P(Folders, LocalFolderTest,
                         ::testing::Values(FolderCase{"a temporary folder", {}, 0},
                                           FolderCase{"proc", "/proc", PROC_SUPER_MAGIC},
                                           FolderCase{"a tmpfs", "/dev/shm", TMPFS_MAGIC},
                                           FolderCase{"a folder that is not there",
                                                      "/nonexistent/pondwise", 0}),
                         NameByWhy());

struct TypeCase {
    const char* why;
    long type;
    bool network;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.why;
}

class FilesystemTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FilesystemTypeTest, IsNetworkOnlyForFileServers) {
    EXPECT_EQ(IsNetworkFilesystemType(GetParam().type), GetParam().network);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FilesystemTypeTest,
    ::testing::Values(
        TypeCase{"nfs", NFS_SUPER_MAGIC, true}, TypeCase{"cifs", CIFS_SUPER_MAGIC, true},
        // A 32-bit system's statfs has the top bit as the sign.
        TypeCase{"cifs on a 32 bit system",
                 static_cast<long>(static_cast<std::int32_t>(CIFS_SUPER_MAGIC)), true},
        TypeCase{"smb2", SMB2_SUPER_MAGIC, true}, TypeCase{"ceph", CEPH_SUPER_MAGIC, true},
        TypeCase{"9p", V9FS_MAGIC, true}, TypeCase{"fuse", FUSE_SUPER_MAGIC, true},
        TypeCase{"ext4", EXT4_SUPER_MAGIC, false}, TypeCase{"tmpfs", TMPFS_MAGIC, false},
        TypeCase{"btrfs", BTRFS_SUPER_MAGIC, false},
        TypeCase{"overlayfs", OVERLAYFS_SUPER_MAGIC, false},
        TypeCase{"proc", PROC_SUPER_MAGIC, false}),
    NameByWhy());

} // namespace
} // namespace pondwise
