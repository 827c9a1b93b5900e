// Without any sound server the game is silent and otherwise the same: the same pace, the same
// ending, and not a word on the terminal.
#include "SilentGameTest.h"

#include "GameWindow.h"
#include "Play.h"
#include "RhythmChecks.h"
#include "Watchers.h"

#include <QtTest>
#include <cstdio>

namespace {
const QString kLeaderboard = QStringLiteral("排行榜");
constexpr double kRewardMs = 2000;
} // namespace

void SilentGameTest::silentWithoutServer() {
    GameWindow window(true);
    WindowWatch windows;
    QVERIFY(windows.start());
    QVERIFY(window.start());

    window.chooseDemonstration();
    std::vector<Fall> falls;
    watchFalls(window, 4500, falls);
    dropPairsUntilTheLeaderboard(windows);
    QCOMPARE(windows.shown(kLeaderboard).size(), std::size_t{1});
    waitMs(kRewardMs);

    // A second game, after the game's sounds have all been tried without an output.
    window.chooseDemonstration();
    watchFalls(window, 4500, falls);
    QVERIFY2(window.isRunning(), "the game is gone");
    const std::vector<TickGap> gaps = tickGaps(falls);
    std::printf("%s\n", describe(gaps).constData());

    QVERIFY2(keptItsRhythm(gaps) && gaps.size() >= 2, describe(gaps));
    QCOMPARE(window.output(), QByteArray());
}
