// What a child's drill reads at a game's start on a record of a class of 40 children with a year
// of games each, printed, never timed as a test:
//   build/dev/bench/practice/bench_class_prior
// The record is a SQLite file, as at home or in a class's outbox; each child played set 2 on
// 300 days, 25 landings a game, and the read is the child's own meetings, the class's prior from
// the other 39 and the drill prepared from both. The class's prior is read off the game's start,
// on a thread of its own (ClassPriors), so a game's start waits for the child's own meetings and
// the drill's preparing only; both figures are printed.
#include "BulkRecord.h"
#include "ClassPriorReads.h"
#include "Game.h"
#include "PracticeStore.h"
#include "VirtualPlatform.h"
#include "WeightedChooser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pondwise;
using Clock = std::chrono::steady_clock;

constexpr int kChildren = 40;
constexpr int kDays = 300;
constexpr int kLandingsPerGame = 25;
constexpr int kSet = 2;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

void FillClass(const std::string& file, const GameState& state) {
    {
        PracticeStore store(file);
        store.open();
        for (int c = 2; c <= kChildren; ++c) {
            store.addChild("child " + std::to_string(c));
        }
    }
    bench::BulkRecord record(file);
    std::mt19937 random(5);
    for (int c = 1; c <= kChildren; ++c) {
        for (int day = 0; day < kDays; ++day) {
            const std::int64_t started = day * kDayMs + 16 * 3600 * 1000LL;
            const std::int64_t id = record.addGame(kSet, started, started + 300000, 100, c);
            for (int l = 0; l < 2 * kLandingsPerGame; ++l) {
                const auto item = static_cast<std::size_t>(random() % 45);
                const int roll = static_cast<int>(random() % 100);
                record.addLanding(
                    id, kSet, started + l / 2 * 10000,
                    state.Questions[item % static_cast<std::size_t>(state.QuestionCount)],
                    roll < 50   ? 0
                    : roll < 60 ? 1
                                : 2,
                    c);
            }
        }
    }
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main() {
    testing::VirtualPlatform platform;
    Game game(platform);
    game.chooseProblemSet(kSet);
    const GameState state = game.state;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("pondwise-class-prior-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "class.sqlite3").string();
    FillClass(file, state);
    PracticeStore store(file);
    store.open();
    const std::int64_t now = kDays * kDayMs;
    std::vector<double> own;
    std::vector<double> classRead;
    std::vector<double> prepared;
    std::vector<double> whole;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        const std::vector<FactMeetings> meetings = store.factMeetings(1, kSet);
        own.push_back(MsSince(start));
        auto step = Clock::now();
        const std::optional<ChildPrior> classPrior = ReadClassPrior(store, 1, kSet);
        classRead.push_back(MsSince(step));
        step = Clock::now();
        WeightedChooser chooser;
        chooser.prepare(state, meetings, now, classPrior ? &*classPrior : nullptr);
        prepared.push_back(MsSince(step));
        whole.push_back(MsSince(start));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::vector<double> atStart;
    for (std::size_t i = 0; i < own.size(); ++i) {
        atStart.push_back(own[i] + prepared[i]);
    }
    std::printf("a child's drill read at a game's start, a class of %d with %d games each of %d "
                "landings: median %.1f ms, worst %.1f ms (own meetings %.1f ms, the drill "
                "prepared with the class's prior %.1f ms)\n",
                kChildren, kDays, kLandingsPerGame, median(atStart),
                *std::max_element(atStart.begin(), atStart.end()), median(own), median(prepared));
    std::printf("the class's prior read beside the game, off its start: median %.1f ms; all of "
                "it in one go: median %.1f ms\n",
                median(classRead), median(whole));
    std::filesystem::remove_all(folder);
    return 0;
}
