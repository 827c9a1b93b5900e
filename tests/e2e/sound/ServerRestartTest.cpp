// The sound server goes away in the middle of a game and comes back: the game goes on at its
// pace without it, and finds it again for its next sound.
#include "ServerRestartTest.h"

#include "BoardReading.h"
#include "FallWatch.h"
#include "GameWindow.h"
#include "Hearing.h"
#include "Play.h"
#include "RhythmChecks.h"
#include "Watchers.h"

#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <limits>

namespace {

constexpr double kLongestGameMs = 30000;
constexpr double kLeastCorrelation = 0.9;
constexpr double kServerAwayMs = 4500;
// Restarting a server on a busy machine has taken a few seconds.
constexpr double kLongestRestartMs = 15000;
// Two ticks take four seconds; reading the screen on a busy machine may leave a row unmeasured.
constexpr double kLongestWatchMs = 9000;
constexpr int kTicksWhileAway = 2;
constexpr int kTicksAfterRestart = 2;

bool serverAnswers() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(3000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0;
}

// Whether the restarted server has its sink again, asked without blocking: the screen is read
// meanwhile.
class ServerReadiness {
  public:
    ServerReadiness() {
        QObject::connect(&pactl_, &QProcess::finished, [this] {
            ready_ = pactl_.exitCode() == 0 &&
                     pactl_.readAllStandardOutput().contains("Default Sink: capture\n");
        });
    }
    ~ServerReadiness() { pactl_.waitForFinished(3000); }
    ServerReadiness(const ServerReadiness&) = delete;
    ServerReadiness& operator=(const ServerReadiness&) = delete;

    // Asks again, a little after the last answer, while that was no.
    bool ready() {
        constexpr double kAskEveryMs = 200;
        if (!ready_ && pactl_.state() == QProcess::NotRunning &&
            nowMs() - askedMs_ >= kAskEveryMs) {
            askedMs_ = nowMs();
            pactl_.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        }
        return ready_;
    }

  private:
    QProcess pactl_;
    bool ready_ = false;
    double askedMs_ = -std::numeric_limits<double>::infinity();
};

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

    // The second game: its ticks are measured before, while and after the server is away.
    window.chooseDemonstration();
    const double startMs = nowMs();
    FallWatch watch(window);
    const auto ticksSince = [&](double ms) { return ticksAfter(tickSpans(watch.falls()), ms); };
    watch.watch(kLongestWatchMs, [&] { return ticksSince(startMs) >= 1; });
    QVERIFY2(ticksSince(startMs) >= 1,
             "the second game shows no falling pair " + describe(tickSpans(watch.falls())));
    QVERIFY(signalSupervisor(SIGUSR1));
    const double killedMs = nowMs();
    watch.watch(kServerAwayMs);
    QVERIFY2(!serverAnswers(), "the server is still there");
    QVERIFY(signalSupervisor(SIGUSR2));
    const double restartedMs = nowMs();
    ServerReadiness readiness;
    watch.watch(kLongestRestartMs, [&] { return readiness.ready(); });
    QVERIFY2(readiness.ready(), "the server did not come back");
    std::printf("server away for %.1f s\n", (nowMs() - killedMs) / 1000);
    StreamWatch streams;
    SinkRecording recording(channels_);
    QVERIFY(streams.start());
    QVERIFY2(recording.start(), "parec recorded nothing after the restart");
    watch.watch(kLongestWatchMs, [&] { return ticksSince(restartedMs) >= kTicksAfterRestart; });
    QVERIFY2(window.isRunning(), "the game is gone");

    const std::vector<TickSpan> spans = tickSpans(watch.falls());
    std::printf("%s\n", describe(spans).constData());
    QVERIFY2(keptItsRhythm(spans), describe(spans));
    QVERIFY2(ticksSince(killedMs) - ticksSince(restartedMs) >= kTicksWhileAway &&
                 ticksSince(restartedMs) >= kTicksAfterRestart,
             describe(spans));

    // The game's next sound, its reward at the end, comes out of the restarted server.
    DownDropper dropper;
    dropper.start();
    const double droppingMs = nowMs();
    const auto ended = [&] {
        return !streams.startsAtRate(11025).empty() ||
               readBoard(window.board()).blankPrefix() == 60;
    };
    while (!ended() && nowMs() - droppingMs < kLongestGameMs) {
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
