// Without any sound server the game is silent and otherwise the same: the same pace, the same
// ending, and not a word on the terminal.
#include "SilentGameTest.h"

#include "FallWatch.h"
#include "GameWindow.h"
#include "Play.h"
#include "RhythmChecks.h"
#include "Watchers.h"

#include <QtTest>
#include <cstdio>

namespace {
const QString kLeaderboard = QStringLiteral("排行榜");
constexpr double kRewardMs = 2000;
// Two ticks take four seconds; reading the screen on a busy machine may leave a row unmeasured.
constexpr double kLongestWatchMs = 9000;
constexpr int kTicksEachGame = 2;
} // namespace

void SilentGameTest::silentWithoutServer() {
    GameWindow window(true);
    WindowWatch windows;
    QVERIFY(windows.start());
    QVERIFY(window.start());
    FallWatch watch(window);
    const auto ticksSince = [&](double ms) { return ticksAfter(tickSpans(watch.falls()), ms); };

    window.chooseDemonstration();
    const double firstGameMs = nowMs();
    watch.watch(kLongestWatchMs, [&] { return ticksSince(firstGameMs) >= kTicksEachGame; });
    dropPairsUntilTheLeaderboard(windows);
    QCOMPARE(windows.shown(kLeaderboard).size(), std::size_t{1});
    waitMs(kRewardMs);

    // A second game, after the game's sounds have all been tried without an output.
    window.chooseDemonstration();
    const double secondGameMs = nowMs();
    watch.watch(kLongestWatchMs, [&] { return ticksSince(secondGameMs) >= kTicksEachGame; });
    QVERIFY2(window.isRunning(), "the game is gone");
    const std::vector<TickSpan> spans = tickSpans(watch.falls());
    std::printf("%s\n", describe(spans).constData());

    QVERIFY2(keptItsRhythm(spans), describe(spans));
    QVERIFY2(ticksSince(firstGameMs) - ticksSince(secondGameMs) >= kTicksEachGame &&
                 ticksSince(secondGameMs) >= kTicksEachGame,
             describe(spans));
    QCOMPARE(window.output(), QByteArray());
}
