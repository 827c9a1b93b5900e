#include "CsvExport.h"
#include "OrdinaryUser.h"
#include "PracticeRecorder.h"
#include "PracticeReport.h"
#include "PracticeStore.h"
#include "RecordFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace pondwise {
namespace {

// Made by the version-1 recorder (practice_seed, three games with seed 5) before children came.
const std::filesystem::path kVersion1Record = PONDWISE_FIXTURES "/practice-v1.sqlite3";

std::int64_t UserVersion(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    const std::int64_t version =
        sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return version;
}

void SetUserVersion(const std::filesystem::path& file, int version) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

std::vector<std::string> Landings(PracticeStore& store) {
    std::vector<std::string> all;
    store.forEachLanding([&](const StoredLanding& l) {
        all.push_back(std::to_string(l.gameId) + " " + l.question + " " + l.answer + " " +
                      std::to_string(static_cast<int>(l.outcome)) + " " + l.child);
    });
    return all;
}

// A record of the first version keeps every game and landing, now the first child's, and can be
// used as any other at once.
TEST(ChildrenTest, AVersion1RecordIsMigratedInPlaceAndItsGamesBelongToTheFirstChild) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    std::filesystem::copy_file(kVersion1Record, file);
    ASSERT_EQ(UserVersion(file), 1);

    PracticeStore store(file);
    ASSERT_TRUE(store.open(200, RecordCheck::Full)) << store.problem();
    EXPECT_FALSE(store.movedAside());
    EXPECT_EQ(UserVersion(file), 2);
    const std::vector<Child> children = store.children();
    ASSERT_EQ(children.size(), 1U);
    EXPECT_EQ(children[0].id, kFirstChild);
    EXPECT_EQ(children[0].name, "小朋友");
    EXPECT_FALSE(children[0].weakDrill);
    EXPECT_EQ(store.chosenChild()->id, kFirstChild);

    EXPECT_EQ(store.gameCount(), 3);
    EXPECT_EQ(store.gameCount(kFirstChild), 3);
    const std::vector<std::string> landings = Landings(store);
    EXPECT_EQ(landings.size(), 100U);
    for (const std::string& l : landings) {
        EXPECT_TRUE(l.ends_with(" 小朋友")) << l;
    }
    EXPECT_EQ(store.factCounts(2, kFirstChild).size(), store.factCounts(2).size());
    EXPECT_FALSE(store.factMeetings(kFirstChild, 2).empty());

    // New games go on after the old ones, for whichever child.
    const auto second = store.addChild("哥哥");
    ASSERT_TRUE(second);
    ASSERT_TRUE(store.addGame(2, 0, 5000, *second));
    EXPECT_EQ(store.gameCount(kFirstChild), 3);
    EXPECT_EQ(store.gameCount(*second), 1);

    // Opened again, it is not migrated twice.
    PracticeStore again(file);
    ASSERT_TRUE(again.open()) << again.problem();
    EXPECT_EQ(again.children().size(), 2U);
    EXPECT_EQ(again.gameCount(), 4);
}

// A version-1 record that can only be read is shown as it is, every game the first child's,
// without a byte of it changed.
TEST(ChildrenTest, AReadOnlyVersion1RecordIsReadWithoutBeingMigrated) {
    TempFolder root;
    std::filesystem::permissions(root.path(), std::filesystem::perms(0755));
    const auto data = root.path() / "data";
    std::filesystem::create_directory(data);
    const auto file = data / "practice.sqlite3";
    std::filesystem::copy_file(kVersion1Record, file);
    ::chmod(file.c_str(), 0444);
    ASSERT_TRUE(HandToOrdinaryUser(data.string()));
    const OrdinaryUserRun run = RunAsOrdinaryUser(data.string(), [&]() -> std::string {
        // Reading a record kept in WAL mode makes its -shm, as it always has; the record itself
        // is what must stay as it was.
        const std::string before = TempFolder::ReadBytes(file);
        std::string failures;
        {
            PracticeStore store(file);
            if (!store.open() || store.problemKind() != RecordProblem::ReadOnly) {
                return "not opened for reading: " + store.problem();
            }
            if (store.children().size() != 1 || store.gameCount(kFirstChild) != 3 ||
                Landings(store).size() != 100 || store.factCounts(2, kFirstChild).empty()) {
                failures += "the games are not all the first child's; ";
            }
        }
        if (UserVersion(file) != 1) {
            failures += "migrated; ";
        }
        if (TempFolder::ReadBytes(file) != before) {
            failures += "the record was written; ";
        }
        return failures;
    });
    if (!run.ran) {
        GTEST_SKIP() << "running as root without the right to become an ordinary user";
    }
    EXPECT_EQ(run.failure, "");
}

// A record a newer version wrote is refused as it is: not migrated, not moved aside, not touched.
TEST(ChildrenTest, ARecordOfANewerVersionIsRefusedWithoutBeingChanged) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    std::filesystem::copy_file(kVersion1Record, file);
    SetUserVersion(file, 3);
    const auto before = Snapshot(folder.path());
    for (const RecordCheck check : {RecordCheck::Light, RecordCheck::Full}) {
        PracticeStore store(file);
        EXPECT_FALSE(store.open(200, check));
        EXPECT_EQ(store.problemKind(), RecordProblem::NewerVersion);
        EXPECT_TRUE(store.children().empty());
    }
    const RecordingState state = PlayOneRun(file);
    EXPECT_EQ(state.problem, RecordProblem::NewerVersion);
    EXPECT_EQ(ChangedNames(before, Snapshot(folder.path())), "");
}

// A new record starts with one child, "小朋友", chosen and with the drill off.
TEST(ChildrenTest, ANewRecordHasOneChild) {
    TempFolder folder;
    PracticeStore store(folder.path() / "practice.sqlite3");
    ASSERT_TRUE(store.open()) << store.problem();
    const std::vector<Child> children = store.children();
    ASSERT_EQ(children.size(), 1U);
    EXPECT_EQ(children[0].name, "小朋友");
    EXPECT_EQ(store.chosenChild()->id, children[0].id);
}

// Two children's games never show in each other's reads; the recorder gives each game to the
// child who started it, also when the child changes in the middle of it.
TEST(ChildrenTest, GamesOfOneChildNeverShowInAnothers) {
    TempFolder folder;
    const auto file = folder.path() / "practice.sqlite3";
    std::int64_t sister = 0;
    {
        PracticeStore store(file);
        ASSERT_TRUE(store.open());
        sister = *store.addChild("妹妹");
    }
    {
        PracticeRecorder recorder(file, [] { return std::int64_t{1000}; });
        recorder.setChild(sister);
        recorder.GameStarted(2, 0);
        recorder.PairLanded({LandedTadpole{"3+4", "7", FactOutcome::Missed},
                             LandedTadpole{"1+1", "2", FactOutcome::Met}},
                            10);
        // Switched in the middle of her game: the game stays hers.
        recorder.setChild(kFirstChild);
        recorder.PairLanded({LandedTadpole{"3+4", "7", FactOutcome::Missed},
                             LandedTadpole{"2+2", "4", FactOutcome::NoMotherYet}},
                            20);
        recorder.GameFinished(20);
        recorder.GameStarted(3, 3000);
        recorder.PairLanded({LandedTadpole{"9-1", "8", FactOutcome::Met},
                             LandedTadpole{"9-2", "7", FactOutcome::Met}},
                            30);
        recorder.GameFinished(30);
        recorder.waitUntilWritten();
        ASSERT_EQ(recorder.dropped(), 0);
    }
    PracticeStore store(file);
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.gameCount(sister), 1);
    EXPECT_EQ(store.gameCount(kFirstChild), 1);
    EXPECT_EQ(store.newestGameSet(sister), 2);
    EXPECT_EQ(store.newestGameSet(kFirstChild), 3);
    EXPECT_TRUE(store.factCounts(3, sister).empty());
    EXPECT_TRUE(store.factCounts(2, kFirstChild).empty());
    EXPECT_EQ(store.factCounts(2, sister).size(), 3U);
    EXPECT_EQ(store.missedFacts(2, 10, sister).size(), 2U);
    EXPECT_TRUE(store.missedFacts(2, 10, kFirstChild).empty());
    EXPECT_EQ(store.lastGames(2, 30, kFirstChild).size(), 0U);
    EXPECT_EQ(store.totalsSince(0, INT64_MAX, sister).factsMet, 1);
    EXPECT_EQ(store.totalsSince(0, INT64_MAX, kFirstChild).factsMet, 2);
    EXPECT_TRUE(store.factMeetings(kFirstChild, 2).empty());
    const auto hers = store.factMeetings(sister, 2);
    ASSERT_EQ(hers.size(), 2U); // 1+1 met, 3+4 missed twice; 2+2 never met its mother
    EXPECT_EQ(hers[0].question, "1+1");
    ASSERT_EQ(hers[0].oldestFirst.size(), 1U);
    EXPECT_TRUE(hers[0].oldestFirst[0].found);
    EXPECT_EQ(hers[1].question, "3+4");
    ASSERT_EQ(hers[1].oldestFirst.size(), 2U);
    EXPECT_FALSE(hers[1].oldestFirst[0].found || hers[1].oldestFirst[1].found);
    EXPECT_LE(hers[1].oldestFirst[0].atMs, hers[1].oldestFirst[1].atMs);
    EXPECT_EQ(hers[1].oldestFirst[1].atMs, 1000);
    // The spreadsheet names the child of every landing.
    const std::string csv = LandingsCsv(store);
    EXPECT_NE(csv.find("局,题组,级别,时间,题目,答案,结果,孩子\r\n"), std::string::npos);
    EXPECT_NE(csv.find("3+4,7,错过妈妈,妹妹\r\n"), std::string::npos);
    EXPECT_NE(csv.find("9-1,8,找到妈妈,小朋友\r\n"), std::string::npos);
}

// Deleting takes the child's whole record and nothing of another's; the last child stays, and
// the chosen child deleted leaves the first one chosen. Names are kept as they were typed.
TEST(ChildrenTest, DeletingAndRenamingChildren) {
    TempFolder folder;
    PracticeStore store(folder.path() / "practice.sqlite3");
    ASSERT_TRUE(store.open());
    const std::string markup = "<b>Tom</b> & <img src=x>";
    const auto tom = store.addChild("Tom");
    ASSERT_TRUE(tom);
    ASSERT_TRUE(store.renameChild(*tom, markup));
    EXPECT_FALSE(store.renameChild(999, "nobody"));
    for (const std::int64_t child : {kFirstChild, *tom}) {
        const auto game = store.addGame(2, 0, 1000, child);
        ASSERT_TRUE(game);
        ASSERT_TRUE(store.addLanding(*game, SomePair(0), 10, 2000));
    }
    ASSERT_TRUE(store.chooseChild(*tom));
    EXPECT_EQ(store.chosenChild()->name, markup);
    ASSERT_TRUE(store.setWeakDrill(*tom, true));
    EXPECT_TRUE(store.chosenChild()->weakDrill);

    ASSERT_TRUE(store.deleteChild(*tom));
    EXPECT_EQ(store.children().size(), 1U);
    EXPECT_EQ(store.chosenChild()->id, kFirstChild);
    EXPECT_EQ(store.gameCount(), 1);
    EXPECT_EQ(store.gameCount(*tom), 0);
    EXPECT_EQ(Landings(store).size(), 2U);
    EXPECT_FALSE(store.chooseChild(*tom));
    EXPECT_FALSE(store.deleteChild(kFirstChild));
    EXPECT_EQ(store.children().size(), 1U);
    EXPECT_EQ(store.gameCount(kFirstChild), 1);
}

} // namespace
} // namespace pondwise
