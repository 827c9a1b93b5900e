// How fast the rules run when the platform's waits cost nothing: whole bot games and ticks.
#include "Bot.h"
#include "Game.h"
#include "VirtualPlatform.h"

#include <benchmark/benchmark.h>

namespace {

using pondwise::Game;
using pondwise::testing::Bot;
using pondwise::testing::VirtualPlatform;

void WholeBotGames(benchmark::State& run) {
    const int problemSet = static_cast<int>(run.range(0));
    VirtualPlatform platform(42);
    Game game(platform);
    Bot bot(game, platform, 7);
    std::int64_t steps = 0;
    std::int64_t ticks = 0;
    for (auto _ : run) {
        const std::size_t pausesBefore = platform.pauses.size();
        const int played = bot.playGame(problemSet, 1000000);
        benchmark::DoNotOptimize(game.state.Score);
        steps += played;
        ticks += static_cast<std::int64_t>(platform.pauses.size() - pausesBefore);
        // Keep the recorded history small so memory does not grow with the run.
        platform.pauses.clear();
        platform.sounds.clear();
        platform.results.clear();
    }
    run.counters["games/s"] =
        benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
    run.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    run.counters["steps/game"] = static_cast<double>(steps) / static_cast<double>(run.iterations());
    run.counters["waits/game"] = static_cast<double>(ticks) / static_cast<double>(run.iterations());
}
BENCHMARK(WholeBotGames)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

void FallingTicks(benchmark::State& run) {
    VirtualPlatform platform(42);
    Game game(platform);
    game.chooseProblemSet(2);
    // Every call finds the tick due, as every call of the window's timer does.
    platform.now = std::int64_t{1} << 40;
    for (auto _ : run) {
        // A pair that falls one row, back at the top once it would land.
        if (game.state.PairY[0] >= 8) {
            game.state.PairY = {0, 0};
        }
        game.advance();
        benchmark::DoNotOptimize(game.view.tadpoles[0].row);
    }
    run.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FallingTicks)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
