// The sound server goes wrong under a running game: first it is there but does not answer (its
// processes frozen), then it is gone. Either way the game keeps its pace at every sound it
// tries, and once the server is back the next game is heard through it.
#include "ServerRestartTest.h"

#include "GameWindow.h"
#include "Hearing.h"
#include "ScriptedPlay.h"
#include "Watchers.h"

#include <QFile>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>

namespace {

// As in ServerGameTest: a sound heard whole matches at 0.991 or better.
constexpr double kLeastCorrelation = 0.98;
// Restarting a server on a busy machine has taken a few seconds.
constexpr double kLongestRestartMs = 15000;
constexpr double kEndSoundMs = 2000;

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

// Freezes or thaws every process of the server: there, holding its connections, answering
// nothing.
bool signalServer(int signal) {
    QFile list(qEnvironmentVariable("SOUND_SERVER_PIDS_FILE"));
    if (!list.open(QIODevice::ReadOnly)) {
        return false;
    }
    bool any = false;
    for (const QByteArray& pid : list.readAll().simplified().split(' ')) {
        any = pid.toInt() > 0 && ::kill(pid.toInt(), signal) == 0;
    }
    return any;
}

// One scripted game, checked for its pace.
QByteArray playAndTime(GameWindow& window, WindowWatch& windows, const ScriptedPlan& plan,
                       const char* what) {
    const PlayedGame game = playScriptedGame(window, windows, plan);
    if (!game.failure.isEmpty()) {
        return game.failure;
    }
    QByteArray figures;
    const QByteArray faults = paceFaults(plan, game, &figures) + meetingsSeenFaults(plan, game);
    std::printf("%s: %s\n", what, figures.constData());
    waitMs(kEndSoundMs);
    window.moveLeaderboardAside();
    return faults;
}

} // namespace

void ServerRestartTest::serverFrozenThenGoneThenBack() {
    GameWindow window(false, GameWindow::Build::Scripted);
    WindowWatch windows;
    QVERIFY(windows.start());
    QVERIFY(window.start());
    const ScriptedPlan plan = planScriptedGame();

    // A first sound finds the server, so the game holds a connection to it when it freezes.
    {
        StreamWatch streams;
        QVERIFY(streams.start());
        const QByteArray faults = playAndTime(window, windows, plan, "server there");
        QVERIFY2(faults.isEmpty(), faults);
        QVERIFY2(!streams.starts().empty(), "the first game played nothing");
    }

    QVERIFY2(signalServer(SIGSTOP), "no server process to freeze");
    QByteArray faults = playAndTime(window, windows, plan, "server frozen");
    QVERIFY(signalServer(SIGCONT));
    QVERIFY2(faults.isEmpty(), faults);

    QVERIFY(signalSupervisor(SIGUSR1));
    waitMs(500);
    QVERIFY2(!serverAnswers(), "the server is still there");
    faults = playAndTime(window, windows, plan, "server gone");
    QVERIFY2(faults.isEmpty(), faults);
    QVERIFY(signalSupervisor(SIGUSR2));
    const double restartedMs = nowMs();
    while (!serverAnswers() && nowMs() - restartedMs < kLongestRestartMs) {
        waitMs(200);
    }
    QVERIFY2(serverAnswers(), "the server did not come back");

    // The game finds the server again at its next sound: every meeting and the end heard.
    StreamWatch streams;
    SinkRecording recording(channels_);
    QVERIFY(streams.start());
    QVERIFY2(recording.start(), "parec recorded nothing after the restart");
    faults = playAndTime(window, windows, plan, "server back");
    recording.stop();
    streams.stop();
    QVERIFY2(faults.isEmpty(), faults);
    QVERIFY2(window.isRunning(), "the game is gone");
    const std::vector<float> samples = recording.firstChannel();
    const std::vector<Heard> heard = hear(recording, samples, streams.starts());
    const auto meetings = std::count_if(plan.pairs.begin(), plan.pairs.end(),
                                        [](const PlannedPair& p) { return p.meeting; });
    QCOMPARE(std::count_if(heard.begin(), heard.end(),
                           [](const Heard& h) { return h.found && h.sound == kMeetingSound; }),
             meetings);
    const auto reward = std::find_if(heard.begin(), heard.end(),
                                     [](const Heard& h) { return h.sound == kRewardSound; });
    QVERIFY2(reward != heard.end(), "no end sound after the server came back");
    std::printf("end sound after the restart: correlation %.3f, heard %.0f ms\n",
                reward->correlation, reward->heardMs);
    QVERIFY(reward->correlation >= kLeastCorrelation);
}
