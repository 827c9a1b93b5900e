// The weak-facts drill against the uniform draw, on a simulated child. Prints figures; times
// nothing.
//   build/dev/bench/practice/bench_drill [CHILDREN]
//
// The child is a model, not a measurement of real children: each fact has a chance of being
// missed when its mother waits, drawn once per fact; every meeting lowers it (the child
// learns), and between games it creeps back towards where it started (the child forgets). A game
// is a run of landings of two tadpoles, each carrying a drawn question whose mother waits with a
// fixed chance; the board itself is not played. "Known" is the report's word: found at the
// fact's three newest meetings.
#include "FactKnowledge.h"
#include "Game.h"
#include "VirtualPlatform.h"
#include "WeightedChooser.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace pondwise;

struct Model {
    double firstMissLow = 0.3; // a fact's first chance of a miss, drawn in [low, high]
    double firstMissHigh = 0.7;
    double learn = 0.6;       // each meeting multiplies the chance of a miss by this
    double forget = 0.03;     // between games, this share of the way back to the start
    double motherWaits = 0.6; // chance that a tadpole's mother is on the board
    int landingsPerGame = 25;
    double hoursBetweenGames = 12;
    int gamesForMisses = 50;
    int longestRun = 400; // games before a child is given up on
};

struct Outcome {
    int landingsUntilKnown = -1; // -1: not within the longest run
    int missesInFirstGames = 0;
};

Outcome Simulate(const GameState& state, bool weighted, std::uint32_t seed, const Model& m) {
    testing::VirtualPlatform chance(seed);
    std::mt19937 child(seed * 7919U + 1);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto count = static_cast<std::size_t>(state.QuestionCount);
    std::vector<double> start(count);
    for (double& p : start) {
        p = m.firstMissLow + (m.firstMissHigh - m.firstMissLow) * unit(child);
    }
    std::vector<double> miss = start;
    std::map<std::string, FactHistory> record;
    WeightedChooser chooser;
    Outcome outcome;
    int landings = 0;
    std::int64_t now = 0;
    const auto allKnown = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            const auto found = record.find(state.Questions[i]);
            if (found == record.end() || KnowledgeOf(found->second) != Knowledge::Known) {
                return false;
            }
        }
        return true;
    };
    for (int game = 0; game < m.longestRun; ++game) {
        if (weighted) {
            std::vector<FactHistory> histories;
            for (const auto& [question, history] : record) {
                histories.push_back(history);
            }
            chooser.prepare(state, histories, now);
        }
        for (int l = 0; l < m.landingsPerGame; ++l) {
            std::array<LandedTadpole, 2> pair;
            for (LandedTadpole& t : pair) {
                const auto r = static_cast<std::size_t>(
                    weighted ? chooser.Choose(state, chance) : chance.Random(state.QuestionCount));
                t.question = state.Questions[r];
                t.outcome = FactOutcome::NoMotherYet;
                if (unit(child) < m.motherWaits) {
                    t.outcome = unit(child) < miss[r] ? FactOutcome::Missed : FactOutcome::Met;
                    miss[r] *= m.learn;
                    FactHistory& h = record[t.question];
                    h.question = t.question;
                    h.newestFirst.insert(h.newestFirst.begin(), t.outcome);
                    h.newestFirst.resize(std::min<std::size_t>(h.newestFirst.size(), kKnownAfter));
                    if (t.outcome == FactOutcome::Missed) {
                        h.lastMissMs = now;
                        if (game < m.gamesForMisses) {
                            ++outcome.missesInFirstGames;
                        }
                    }
                }
            }
            if (weighted) {
                chooser.noteLanding(pair, now);
            }
            ++landings;
            now += 10000;
            if (outcome.landingsUntilKnown < 0 && allKnown()) {
                outcome.landingsUntilKnown = landings;
            }
        }
        if (outcome.landingsUntilKnown >= 0 && game + 1 >= m.gamesForMisses) {
            break;
        }
        for (std::size_t i = 0; i < count; ++i) {
            miss[i] += (start[i] - miss[i]) * m.forget;
        }
        now += static_cast<std::int64_t>(m.hoursBetweenGames * 3600 * 1000);
    }
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    const int children = argc > 1 ? std::stoi(argv[1]) : 300;
    const Model m;
    std::printf("bench_drill: a simulated child (a model, not real children), %d children per "
                "row, seeds 1 to %d\n",
                children, children);
    std::printf("  model: first chance of a miss %.2f to %.2f per fact; x%.2f at each meeting; "
                "%.0f %% of the way back between games (%.0f h apart); mother waits %.0f %%; "
                "%d landings a game; known = found at its %d newest meetings\n",
                m.firstMissLow, m.firstMissHigh, m.learn, m.forget * 100, m.hoursBetweenGames,
                m.motherWaits * 100, m.landingsPerGame, kKnownAfter);
    std::printf("  drill: unseen %.2f, known %.2f, a miss +%.1f halving every %.0f days and at "
                "each find since, no fact above %.0f %% of the draws\n",
                drill::kUnseen, drill::kFloor, drill::kMissBoost, drill::kMissHalfLifeDays,
                drill::kLargestShare * 100);
    std::printf("%-12s %-9s %12s %12s %12s %16s\n", "set", "draw", "mean landings", "median",
                "never known", "misses/50 games");
    for (int set = 1; set <= 5; ++set) {
        testing::VirtualPlatform platform;
        Game game(platform);
        game.chooseProblemSet(set);
        const GameState state = game.state;
        double means[2] = {0, 0};
        for (const bool weighted : {false, true}) {
            std::vector<int> landings;
            int never = 0;
            double misses = 0;
            for (int c = 1; c <= children; ++c) {
                const Outcome o = Simulate(state, weighted, static_cast<std::uint32_t>(c), m);
                if (o.landingsUntilKnown < 0) {
                    ++never;
                } else {
                    landings.push_back(o.landingsUntilKnown);
                }
                misses += o.missesInFirstGames;
            }
            std::sort(landings.begin(), landings.end());
            double mean = 0;
            for (const int l : landings) {
                mean += l;
            }
            mean = landings.empty() ? 0 : mean / static_cast<double>(landings.size());
            means[weighted ? 1 : 0] = mean;
            std::printf("%-12d %-9s %12.0f %12d %12d %16.0f\n", set,
                        weighted ? "weighted" : "uniform", mean,
                        landings.empty() ? 0 : landings[landings.size() / 2], never,
                        misses / children);
        }
        std::printf("%-12d fewer landings with the drill: %.0f %%\n", set,
                    100 * (1 - means[1] / means[0]));
    }
    return 0;
}
