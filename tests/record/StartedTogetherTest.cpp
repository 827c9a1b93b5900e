// Two copies of the game started at the same instant on a record that must be checked first (a
// foreign log beside it, or damage): the one lock around the check lets only one judge the
// files, so neither takes the other's live log or brand-new record for something to move aside.
#include "CaseName.h"
#include "RecordFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pondwise {
namespace {

struct RaceCase {
    const char* why;
    std::function<KeptFiles(const std::filesystem::path& record,
                            const std::filesystem::path& elsewhere)>
        damage;
    // Games the record holds once both have played one game each, at least.
    int gamesAfter;
};

void PrintTo(const RaceCase& c, std::ostream* out) {
    *out << c.why;
}

// What one run does: opens and checks the record as the recorder does, plays one game of two
// landings, closes. Exits 0 when the game was kept.
[[noreturn]] void PlayOnceAfter(int startSignal, const std::filesystem::path& record) {
    char go = 0;
    const bool started = ::read(startSignal, &go, 1) == 0; // the write end closed: go
    bool kept = false;
    if (started) {
        PracticeStore store(record);
        if (store.open(1000, RecordCheck::Full)) {
            store.setBusyTimeout(2000);
            const auto game = store.addGame(2, 0, 7000000);
            kept = game && store.addLanding(*game, SomePair(1), 30, 7000001) &&
                   store.addLanding(*game, SomePair(2), 60, 7000002) &&
                   store.finishGame(*game, 60, 7000003);
        }
    }
    ::_exit(kept ? 0 : 1);
}

// The records kept aside in `folder`, without their side files.
std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            kept.push_back(entry.path());
        }
    }
    return kept;
}

class StartedTogetherTest : public ::testing::TestWithParam<RaceCase> {};

TEST_P(StartedTogetherTest, NeitherJudgesTheOthersFiles) {
    const RaceCase& c = GetParam();
    constexpr int kTrials = 20;
    int failedTrials = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempFolder root;
        const auto data = root.path() / "data";
        const auto elsewhere = root.path() / "elsewhere";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(elsewhere);
        const auto record = data / "practice.sqlite3";
        MakeRecord(record, 58);
        const KeptFiles found = c.damage(record, elsewhere);

        std::array<int, 2> start{};
        ASSERT_EQ(::pipe(start.data()), 0);
        std::array<pid_t, 2> runs{};
        for (pid_t& run : runs) {
            run = ::fork();
            ASSERT_GE(run, 0);
            if (run == 0) {
                ::close(start[1]);
                PlayOnceAfter(start[0], record);
            }
        }
        ::close(start[0]);
        ::close(start[1]); // both read the end of the pipe at the same moment
        int keptGames = 0;
        for (const pid_t run : runs) {
            int status = 0;
            ASSERT_EQ(::waitpid(run, &status, 0), run);
            keptGames += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
        }

        const int games = GamesIn(record);
        const std::string integrity = IntegrityOf(record);
        const auto aside = KeptAside(data);
        const bool keptAsFound =
            aside.size() == 1 && TempFolder::ReadBytes(aside[0]) == found.at("");
        EXPECT_EQ(keptGames, 2);
        EXPECT_GE(games, c.gamesAfter);
        EXPECT_EQ(integrity, "ok");
        EXPECT_TRUE(keptAsFound) << aside.size() << " records kept aside";
        if (keptGames != 2 || games < c.gamesAfter || integrity != "ok" || !keptAsFound) {
            ++failedTrials;
        }
    }
    EXPECT_EQ(failedTrials, 0) << "of " << kTrials << " trials";
}

INSTANTIATE_TEST_SUITE_P(
    Damage, StartedTogetherTest,
    ::testing::Values(
        RaceCase{"a foreign wal beside the record",
                 [](const std::filesystem::path& record, const std::filesystem::path& elsewhere) {
                     return AnotherRecordsLog(record, elsewhere, 3,
                                              "INSERT INTO games(problem_set, level_offset, "
                                              "started_at, ended_at) VALUES(4, 0, 1, 2)");
                 },
                 58 + 2},
        RaceCase{"a damaged record",
                 [](const std::filesystem::path& record, const std::filesystem::path&) {
                     return HeaderOverwritten(record);
                 },
                 2}),
    NameByWhy());

} // namespace
} // namespace pondwise
