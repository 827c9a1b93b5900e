// The weak-facts drill against the uniform draw and against an oracle, judged by what simulated
// children truly know. Prints figures; times nothing.
//   build/dev/bench/practice/bench_drill bench/practice/children/*.txt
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
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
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

void Bench(const ModelFile& file) {
    const ChildModel& model = file.model;
    for (const int set : model.sets) {
        const GameState state = LoadedSet(set);
        for (const Draw draw : {Draw::Uniform, Draw::Drill, Draw::Oracle}) {
            std::vector<std::optional<int>> landings;
            std::array<double, kReportedGames.size()> meanMiss{};
            double calibrationErrorSum = 0;
            long long calibrationReadings = 0;
            for (int c = 1; c <= model.children; ++c) {
                const ChildRun run = PlayChild(model, state, draw, static_cast<std::uint32_t>(c));
                landings.push_back(run.landingsToMastery);
                for (std::size_t r = 0; r < meanMiss.size(); ++r) {
                    meanMiss[r] += run.meanMissAtGame[r] / model.children;
                }
                calibrationErrorSum += run.calibrationErrorSum;
                calibrationReadings += run.calibrationReadings;
            }
            const auto never = std::count(landings.begin(), landings.end(), std::nullopt);
            std::printf("model=%s set=%d draw=%s mastery=%s never=%td", file.name.c_str(), set,
                        NameOf(draw), MedianMastery(landings).c_str(), never);
            for (std::size_t r = 0; r < meanMiss.size(); ++r) {
                std::printf(" miss%d=%.3f", kReportedGames[r], meanMiss[r]);
            }
            std::printf("\n");
            if (draw == Draw::Drill) {
                // A child whose mothers never wait meets nothing, and gives no reading.
                if (calibrationReadings == 0) {
                    std::printf("model=%s set=%d draw=drill calibration=none\n", file.name.c_str(),
                                set);
                } else {
                    std::printf("model=%s set=%d draw=drill calibration=%.3f\n", file.name.c_str(),
                                set,
                                calibrationErrorSum / static_cast<double>(calibrationReadings));
                }
            }
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_drill MODEL_FILE...\n");
        return 2;
    }
    // Every file is read before any is played, so that a refused one costs no wait.
    std::vector<ModelFile> files;
    for (int i = 1; i < argc; ++i) {
        std::optional<ModelFile> file = Read(argv[i]);
        if (!file) {
            return 1;
        }
        files.push_back(std::move(*file));
    }
    for (const ModelFile& file : files) {
        Bench(file);
    }
    return 0;
}
