// The record's own backups: made after games on the recorder's thread, rotated over weeks,
// always sound; a restore keeps the record as it stood, so it can be undone, and refuses a file
// that is not a sound record without changing anything.
#include "CaseName.h"
#include "RecordBackups.h"
#include "RecordFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace pondwise {
namespace {

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
// A Monday at midnight, UTC.
constexpr std::int64_t kStart = 1798761600000;

void PlayGame(PracticeRecorder& recorder, int landings = 3) {
    recorder.GameStarted(2, 0);
    for (int l = 0; l < landings; ++l) {
        recorder.PairLanded(SomePair(l), l * 30);
    }
    recorder.GameFinished(90);
    recorder.waitUntilWritten();
}

std::vector<std::int64_t> BackupTimes(const std::filesystem::path& record) {
    std::vector<std::int64_t> times;
    for (const auto& entry : std::filesystem::directory_iterator(BackupFolder(record))) {
        times.push_back(BackupTime(entry.path()).value_or(-1));
    }
    std::sort(times.begin(), times.end(), std::greater<>());
    return times;
}

// How many indexes the file holds, read through its log as the game reads it.
int IndexesIn(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'index'", -1, &count,
                       nullptr);
    const int found = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(db);
    return found;
}

int GamesThrough(PracticeRecorder& recorder) {
    int games = -1;
    recorder.withStore([&games](RecordAccess& store) { games = store.gameCount(); });
    return games;
}

// Six weeks of a child playing at breakfast, after school and twice in a row at bedtime; the
// backups kept after each day, as the rotation promises them.
TEST(BackupTest, TheRotationKeepsTheNewestThenOneADayThenOneAWeek) {
    TempFolder folder;
    const auto record = folder.path() / "practice.sqlite3";
    std::int64_t now = kStart;
    PracticeRecorder recorder(record, [&now] { return now; });
    std::vector<std::int64_t> due; // the games whose end should have made a backup
    for (int day = 0; day < 42; ++day) {
        for (const std::int64_t at :
             {7 * kHour, 16 * kHour, 19 * kHour, 19 * kHour + 10 * kMinute}) {
            now = kStart + day * kDay + at;
            PlayGame(recorder);
            if (due.empty() || now - due.back() >= BackupRotation::kEveryMs) {
                due.push_back(now);
            }
        }
        const std::vector<std::int64_t> kept = BackupTimes(record);
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_LE(kept.size(),
                  static_cast<std::size_t>(BackupRotation::kNewest + BackupRotation::kDays +
                                           BackupRotation::kWeeks));
        ASSERT_EQ(SoundBackups(record).size(), kept.size()) << "every backup kept is sound";
        // The newest few: the last games that were due.
        for (std::size_t i = 0; i < std::min<std::size_t>(BackupRotation::kNewest, due.size());
             ++i) {
            EXPECT_EQ(kept[i], due[due.size() - 1 - i]);
        }
        std::set<std::int64_t> days;
        std::set<std::int64_t> weeks;
        for (const std::int64_t made : kept) {
            days.insert(made / kDay);
            weeks.insert(made / kDay / 7);
            EXPECT_LT(now - made, (BackupRotation::kWeeks + 1) * 7 * kDay)
                << "older than the weeks kept and this one";
        }
        const std::int64_t today = now / kDay;
        for (std::int64_t d =
                 std::max<std::int64_t>(today - BackupRotation::kDays + 1, kStart / kDay);
             d <= today; ++d) {
            EXPECT_TRUE(days.contains(d)) << "no backup of day " << d - kStart / kDay;
        }
        for (std::int64_t w =
                 std::max<std::int64_t>(today / 7 - BackupRotation::kWeeks + 1, kStart / kDay / 7);
             w <= today / 7; ++w) {
            EXPECT_TRUE(weeks.contains(w)) << "no backup of week " << w - kStart / kDay / 7;
        }
    }
    EXPECT_GT(due.size(), 42U * 3 - 1) << "a game half an hour after the last backup makes one";
    EXPECT_EQ(GamesThrough(recorder), 42 * 4);
}

// A copy made while a game is being played, its landings still in the log, holds every game and
// landing written so far, and is a record SQLite finds sound.
TEST(BackupTest, ACopyMadeDuringAGameIsSoundAndWhole) {
    TempFolder folder;
    const auto record = folder.path() / "data" / "practice.sqlite3";
    MakeRecord(record, 12);
    PracticeRecorder recorder(record);
    recorder.openRecord();
    recorder.GameStarted(2, 0);
    for (int l = 0; l < 6; ++l) {
        recorder.PairLanded(SomePair(l), l * 30);
    }
    const auto copy = folder.path() / "elsewhere" / "for grandma.sqlite3";
    std::filesystem::create_directories(copy.parent_path());
    std::string error;
    ASSERT_TRUE(recorder.backUpTo(copy, error)) << error;
    recorder.GameFinished(180);
    recorder.waitUntilWritten();

    const auto info = ReadSoundRecord(copy);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->games, 13);
    EXPECT_EQ(info->newestLanding, 12 * 10 * 2 + 6 * 2);
    EXPECT_EQ(IntegrityOf(copy), "ok");
    EXPECT_FALSE(std::filesystem::exists(copy.string() + ".partial"));
}

// The parent restores yesterday's backup, then changes their mind: the record as it stood was
// kept as a backup of its own, and restoring that brings every game back.
TEST(BackupTest, ARestoreCanBeUndone) {
    TempFolder folder;
    const auto record = folder.path() / "practice.sqlite3";
    std::int64_t now = kStart;
    PracticeRecorder recorder(record, [&now] { return now; });
    recorder.withStore([](RecordAccess& store) { store.addChild("小红"); });
    for (int g = 0; g < 10; ++g) {
        PlayGame(recorder);
    }
    now += kDay;
    for (int g = 0; g < 5; ++g) {
        PlayGame(recorder);
    }
    const std::vector<RecordCopyInfo> offered = recorder.backups();
    ASSERT_EQ(offered.size(), 2U);
    EXPECT_EQ(offered[1].games, 1) << "the first backup came after the first game";
    EXPECT_EQ(offered[0].games, 11);
    EXPECT_EQ(offered[0].children, (std::vector<std::string>{"小朋友", "小红"}));

    // Kept without the record's indexes, which the restored record has again.
    const int indexes = IndexesIn(record);
    EXPECT_GE(indexes, 7);
    EXPECT_EQ(IndexesIn(offered[0].file), 0);
    const auto restored = recorder.restore(offered[0].file);
    ASSERT_EQ(restored.result, PracticeRecorder::RestoreOutcome::Restored) << restored.detail;
    EXPECT_EQ(GamesThrough(recorder), 11);
    EXPECT_EQ(IndexesIn(record), indexes);
    ASSERT_TRUE(restored.keptAs.has_value());
    EXPECT_EQ(ReadSoundRecord(*restored.keptAs)->games, 15);
    PlayGame(recorder); // into the restored record
    EXPECT_EQ(GamesThrough(recorder), 12);

    const auto undone = recorder.restore(*restored.keptAs);
    ASSERT_EQ(undone.result, PracticeRecorder::RestoreOutcome::Restored) << undone.detail;
    EXPECT_EQ(GamesThrough(recorder), 15);
    EXPECT_EQ(ReadSoundRecord(*undone.keptAs)->games, 12);
    EXPECT_EQ(IntegrityOf(record), "ok");
    for (const char* side : kSideFiles) {
        EXPECT_FALSE(std::filesystem::exists(record.string() + ".restoring" + side));
    }
}

struct UnsoundFileCase {
    const char* why;
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& elsewhere)>
        make;
};

void PrintTo(const UnsoundFileCase& c, std::ostream* out) {
    *out << c.why;
}

class UnsoundFileTest : public ::testing::TestWithParam<UnsoundFileCase> {};

// A file that is not a sound record is neither offered nor restored, and nothing changes.
TEST_P(UnsoundFileTest, IsRefusedAndNothingChanges) {
    TempFolder folder;
    const auto record = folder.path() / "data" / "practice.sqlite3";
    const auto elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    MakeRecord(record, 7);
    const auto chosen = BackupFolder(record) / "practice-20270101-120000.sqlite3";
    std::filesystem::create_directories(chosen.parent_path());
    GetParam().make(chosen, elsewhere);
    PracticeRecorder recorder(record);
    recorder.openRecord();
    recorder.waitUntilWritten();
    const auto before = Snapshot(folder.path());

    EXPECT_TRUE(recorder.backups().empty()) << "an unsound backup was offered";
    const auto outcome = recorder.restore(chosen);
    EXPECT_EQ(outcome.result, PracticeRecorder::RestoreOutcome::NotARecord);
    EXPECT_EQ(GamesThrough(recorder), 7);
    EXPECT_EQ(ChangedNames(before, Snapshot(folder.path())), "");
}

KeptFiles DamagedCopy(const std::filesystem::path& file,
                      KeptFiles (*damage)(const std::filesystem::path&)) {
    MakeRecord(file, 30);
    return damage(file);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnsoundFileTest,
    ::testing::Values(
        UnsoundFileCase{"a damaged backup",
                        [](const auto& file, const auto&) { DamagedCopy(file, NoiseInTheMiddle); }},
        UnsoundFileCase{"a backup with broken index pages",
                        [](const auto& file, const auto&) { DamagedCopy(file, IndexPagesBroken); }},
        UnsoundFileCase{"a truncated backup",
                        [](const auto& file, const auto&) { DamagedCopy(file, CutShort); }},
        UnsoundFileCase{"text",
                        [](const auto& file, const auto&) {
                            TempFolder::WriteBytes(file, "这不是练习记录\n");
                        }},
        UnsoundFileCase{"an empty file",
                        [](const auto& file, const auto&) { TempFolder::WriteBytes(file, ""); }},
        UnsoundFileCase{"another program's database",
                        [](const auto& file, const auto& elsewhere) {
                            AnotherProgramsDatabase(file, elsewhere);
                        }},
        UnsoundFileCase{"a record of a newer version",
                        [](const auto& file, const auto&) {
                            MakeRecord(file, 2);
                            sqlite3* db = nullptr;
                            sqlite3_open(file.c_str(), &db);
                            sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
                            sqlite3_close(db);
                        }}),
    NameByWhy());

// A damaged record is recovered from the newest backup that is sound, never from a damaged one.
TEST(BackupTest, RecoveryPassesOverADamagedBackup) {
    TempFolder folder;
    const auto record = folder.path() / "practice.sqlite3";
    MakeRecord(record, 20);
    std::string error;
    const auto older = NewBackupName(record, kStart);
    ASSERT_TRUE(CopyRecordTo(record, older, error)) << error;
    {
        PracticeStore store(record);
        ASSERT_TRUE(store.open());
        store.addGame(1, 0, kStart);
    }
    const auto newer = NewBackupName(record, kStart + kDay);
    ASSERT_TRUE(CopyRecordTo(record, newer, error)) << error;
    NoiseInTheMiddle(newer);
    HeaderOverwritten(record);

    PracticeStore store(record);
    ASSERT_TRUE(store.open(200, RecordCheck::Full)) << store.problem();
    EXPECT_EQ(store.recovery().source, Recovery::BackupAndRows);
    EXPECT_EQ(store.recovery().backupMadeAtMs, kStart);
    EXPECT_EQ(store.gameCount(), 20);
    EXPECT_TRUE(std::filesystem::exists(newer)) << "a damaged backup is left for whoever looks";
}

} // namespace
} // namespace pondwise
