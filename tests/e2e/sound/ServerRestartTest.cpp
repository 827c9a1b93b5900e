// The sound server goes away in the middle of a game and comes back: the game goes on at its
// pace without it, and finds it again for its next sound.
#include "ServerRestartTest.h"

#include "BoardReading.h"
#include "GameWindow.h"
#include "Hearing.h"
#include "Play.h"
#include "RhythmChecks.h"
#include "Watchers.h"

#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>

namespace {

const QString kLeaderboard = QStringLiteral("排行榜");
constexpr double kLongestGameMs = 30000;
constexpr double kLeastCorrelation = 0.9;

bool serverAnswers() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(3000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0;
}

// The supervisor (with_sound_server.sh) stops the server on SIGUSR1 and starts it on SIGUSR2.
bool signalSupervisor(int signal) {
    const int supervisor = qEnvironmentVariableIntValue("SOUND_SERVER_SUPERVISOR");
    return supervisor > 0 && ::kill(supervisor, signal) == 0;
}

} // namespace

void ServerRestartTest::serverKilledAndRestarted() {
    GameWindow window;
    WindowWatch windows;
    QVERIFY(windows.start());
    QVERIFY(window.start());

    // A first game to its end, so that the game has found the server and played through it.
    {
        StreamWatch streams;
        QVERIFY(streams.start());
        window.chooseDemonstration();
        QVERIFY2(dropPairsUntilTheLeaderboard(windows), "the first game did not end");
        waitMs(gameSound(kRewardSound).lengthMs() + 300);
        QVERIFY2(!streams.starts().empty(), "the first game played nothing");
        // The second game's end is then seen on the board.
        window.moveLeaderboardAside();
    }

    // The second game: its ticks are watched before, while and after the server is away.
    window.chooseDemonstration();
    std::vector<Fall> falls;
    watchFalls(window, 2600, falls);
    QVERIFY2(!falls.empty(), "the second game shows no falling pair");
    QVERIFY(signalSupervisor(SIGUSR1));
    const double killedMs = nowMs();
    watchFalls(window, 4500, falls);
    QVERIFY2(!serverAnswers(), "the server is still there");
    QVERIFY(signalSupervisor(SIGUSR2));
    const double restartedMs = nowMs();
    watchFalls(window, 10000, falls, [] { return serverAnswers(); });
    QVERIFY2(serverAnswers(), "the server did not come back");
    std::printf("server away for %.1f s\n", (nowMs() - killedMs) / 1000);
    StreamWatch streams;
    SinkRecording recording(channels_);
    QVERIFY(streams.start());
    QVERIFY2(recording.start(), "parec recorded nothing after the restart");
    watchFalls(window, 2500, falls);
    QVERIFY2(window.isRunning(), "the game is gone");

    const std::vector<TickGap> gaps = tickGaps(falls);
    std::printf("%s\n", describe(gaps).constData());
    QVERIFY2(keptItsRhythm(gaps), describe(gaps));
    const auto after = [&](double ms) {
        return std::count_if(gaps.begin(), gaps.end(),
                             [&](const TickGap& gap) { return gap.fromMs > ms; });
    };
    QVERIFY2(after(killedMs) >= 2 && after(restartedMs) >= 1, describe(gaps));

    // The game's next sound, its reward at the end, comes out of the restarted server.
    DownDropper dropper;
    dropper.start();
    const double startMs = nowMs();
    const auto ended = [&] {
        return !streams.startsAtRate(11025).empty() ||
               readBoard(window.board()).blankPrefix() == 60;
    };
    while (!ended() && nowMs() - startMs < kLongestGameMs) {
        waitMs(20);
    }
    dropper.stop();
    waitMs(gameSound(kRewardSound).lengthMs() + 500);
    recording.stop();
    QVERIFY2(window.isRunning(), "the game is gone");
    const std::vector<float> samples = recording.firstChannel();
    const std::vector<Heard> heard = hear(recording, samples, streams.starts());
    const auto reward = std::find_if(heard.begin(), heard.end(),
                                     [](const Heard& h) { return h.sound == kRewardSound; });
    QVERIFY2(reward != heard.end(), "no sound was played after the server came back");
    std::printf("reward sound after the restart: correlation %.3f, heard %.0f ms\n",
                reward->correlation, reward->heardMs);
    QVERIFY(reward->correlation >= kLeastCorrelation);
}
