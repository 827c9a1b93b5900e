// Without any sound server the game is silent and otherwise the same: every landing, meeting,
// cascade and the sweep take the time the rules give them, though each sound is tried and finds
// no server, and not a word reaches the terminal.
#include "SilentGameTest.h"

#include "GameWindow.h"
#include "ScriptedPlay.h"
#include "Watchers.h"

#include <QtTest>
#include <cstdio>

namespace {
const QString kLeaderboard = QStringLiteral("排行榜");
constexpr double kEndSoundMs = 2000;
} // namespace

void SilentGameTest::silentWithoutServer() {
    GameWindow window(true, GameWindow::Build::Scripted);
    WindowWatch windows;
    QVERIFY(windows.start());
    QVERIFY(window.start());
    const ScriptedPlan plan = planScriptedGame();

    // Twice: the second game after every sound has been tried without an output.
    for (int round = 0; round < 2; ++round) {
        const PlayedGame game = playScriptedGame(window, windows, plan);
        QVERIFY2(game.failure.isEmpty(), game.failure);
        QByteArray figures;
        const QByteArray faults = paceFaults(plan, game, &figures);
        std::printf("game %d: %s\n", round + 1, figures.constData());
        QVERIFY2(faults.isEmpty(), faults);
        const QByteArray unseen = meetingsSeenFaults(plan, game);
        QVERIFY2(unseen.isEmpty(), unseen);
        // Each game ends once: the leaderboard is shown at most once more (where it is still
        // open from the game before, showing it again maps nothing).
        const std::size_t shown = windows.shown(kLeaderboard).size();
        QVERIFY2(shown >= 1 && shown <= static_cast<std::size_t>(round + 1),
                 qPrintable(QString::number(shown)));
        waitMs(kEndSoundMs);
        window.moveLeaderboardAside();
    }
    QVERIFY2(window.isRunning(), "the game is gone");
    QCOMPARE(window.output(), QByteArray());
}
