// The weak-facts drill against the uniform draw, an oracle and a greedy bound, judged by what
// simulated children truly know. Prints figures; times nothing.
//   build/dev/bench/practice/bench_drill [--threads N] bench/practice/children/*.txt
//
// The oracle draws each fact in proportion to its true chance of a miss; the bound draws greedily
// by the true state, a fact above the bar first (SimulatedChild.h). Neither is a program: both
// see what only the simulation knows. A file naming `classmates` adds a line for the drill of a
// child in such a class, reading its classmates' records (draw=class).
//
// Each file describes a kind of child (ChildModelFile.h); the children are models, not
// measurements of real ones. Every set the file names is played by the same children with each
// draw, and each gives a line:
//   mastery  the median over the children of the landings until every fact's true chance of a
//            miss is at most 0.1 at once, a child never there counting as beyond every other;
//            "never" when more than half never are
//   never    children not there within the file's games
//   missN    the mean true chance of a miss over children and facts at the start of game N
// and the drill's calibration: the mean gap between its estimate of a fact's chance of a miss
// (the memory model's, MemoryModel.h) and the true chance, over every fact met, at the start of
// every game played until mastery (and at least the last reported game).
#include "ChildModelFile.h"
#include "Game.h"
#include "MenuChoices.h"
#include "SimulatedChild.h"
#include "VirtualPlatform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace pondwise;
using namespace pondwise::bench;

struct ModelFile {
    std::string name;
    ChildModel model;
};

std::optional<ModelFile> Read(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "bench_drill: %s: cannot be read\n", path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto parsed = ParseChildModel(text.str(), static_cast<int>(kProblemSetChoices.size()));
    if (const ModelRefusal* refusal = std::get_if<ModelRefusal>(&parsed)) {
        std::fprintf(stderr, "bench_drill: %s: %s\n", path, refusal->describe().c_str());
        return std::nullopt;
    }
    return ModelFile{std::filesystem::path(path).stem().string(),
                     std::get<ChildModel>(std::move(parsed))};
}

GameState LoadedSet(int set) {
    testing::VirtualPlatform platform;
    Game game(platform);
    game.chooseProblemSet(set);
    return game.state;
}

const char* NameOf(Draw draw) {
    switch (draw) {
    case Draw::Uniform:
        return "uniform";
    case Draw::Drill:
        return "drill";
    case Draw::Oracle:
        return "oracle";
    case Draw::Bound:
        return "bound";
    case Draw::Class:
        return "class";
    }
    return "?";
}

// The lower middle of the children, those never there sorted after every other: it is a number
// exactly when no more than half of them never got there.
std::string MedianMastery(std::vector<std::optional<int>> landings) {
    std::sort(landings.begin(), landings.end(), [](const auto& a, const auto& b) {
        if (!a) {
            return false;
        }
        return !b || *a < *b;
    });
    const std::optional<int>& middle = landings[(landings.size() - 1) / 2];
    return middle ? std::to_string(*middle) : "never";
}

// Each child's run, in the order of their seeds, played on `threads` threads at once.
std::vector<ChildRun> RunsOf(const ChildModel& model, const GameState& state, Draw draw,
                             int threads) {
    std::vector<ChildRun> runs(static_cast<std::size_t>(model.children));
    // A class plays together: its children are seeds next to each other, the last class filled
    // with children beyond those counted.
    const int perGroup = draw == Draw::Class ? model.classmates + 1 : 1;
    const int groups = (model.children + perGroup - 1) / perGroup;
    std::atomic<int> nextGroup = 0;
    const auto work = [&] {
        for (int g = nextGroup++; g < groups; g = nextGroup++) {
            std::vector<std::uint32_t> seeds;
            for (int c = g * perGroup + 1; c <= (g + 1) * perGroup; ++c) {
                seeds.push_back(static_cast<std::uint32_t>(c));
            }
            std::vector<ChildRun> played =
                draw == Draw::Class
                    ? PlayClass(model, state, seeds)
                    : std::vector<ChildRun>{PlayChild(model, state, draw, seeds[0])};
            for (std::size_t i = 0; i < seeds.size(); ++i) {
                if (seeds[i] <= static_cast<std::uint32_t>(model.children)) {
                    runs[seeds[i] - 1] = played[i];
                }
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    return runs;
}

void Bench(const ModelFile& file, int threads) {
    const ChildModel& model = file.model;
    std::vector<Draw> draws = {Draw::Uniform, Draw::Drill, Draw::Oracle, Draw::Bound};
    if (model.classmates > 0) {
        draws.push_back(Draw::Class);
    }
    for (const int set : model.sets) {
        const GameState state = LoadedSet(set);
        for (const Draw draw : draws) {
            std::vector<std::optional<int>> landings;
            std::array<double, kReportedGames.size()> meanMiss{};
            double calibrationErrorSum = 0;
            long long calibrationReadings = 0;
            for (const ChildRun& run : RunsOf(model, state, draw, threads)) {
                landings.push_back(run.landingsToMastery);
                for (std::size_t r = 0; r < meanMiss.size(); ++r) {
                    meanMiss[r] += run.meanMissAtGame[r] / model.children;
                }
                calibrationErrorSum += run.calibrationErrorSum;
                calibrationReadings += run.calibrationReadings;
            }
            const std::string line =
                "model=" + file.name + " set=" + std::to_string(set) + " draw=" + NameOf(draw) +
                (draw == Draw::Class ? " classmates=" + std::to_string(model.classmates)
                                     : std::string());
            const auto never = std::count(landings.begin(), landings.end(), std::nullopt);
            std::printf("%s mastery=%s never=%td", line.c_str(), MedianMastery(landings).c_str(),
                        never);
            for (std::size_t r = 0; r < meanMiss.size(); ++r) {
                std::printf(" miss%d=%.3f", kReportedGames[r], meanMiss[r]);
            }
            std::printf("\n");
            if (draw == Draw::Drill || draw == Draw::Class) {
                // A child whose mothers never wait meets nothing, and gives no reading.
                if (calibrationReadings == 0) {
                    std::printf("%s calibration=none\n", line.c_str());
                } else {
                    std::printf("%s calibration=%.3f\n", line.c_str(),
                                calibrationErrorSum / static_cast<double>(calibrationReadings));
                }
            }
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    int threads = 4;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--threads") {
        threads = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: bench_drill [--threads N] MODEL_FILE...\n");
        return 2;
    }
    // Every file is read before any is played, so that a refused one costs no wait.
    std::vector<ModelFile> files;
    for (int i = first; i < argc; ++i) {
        std::optional<ModelFile> file = Read(argv[i]);
        if (!file) {
            return 1;
        }
        files.push_back(std::move(*file));
    }
    for (const ModelFile& file : files) {
        Bench(file, threads);
    }
    return 0;
}
