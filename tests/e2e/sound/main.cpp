// The game through a real sound server, run by with_sound_server.sh, which names the server in
// SOUND_SERVER. The first argument picks what is tried:
//   game     one game recorded from the server's output
//   restart  the server killed and started again during a game
//   silent   no server at all
//   muted    the sound switched off, before a game and while a sound plays
#include "EndToEndMain.h"
#include "MutedGameTest.h"
#include "ServerGameTest.h"
#include "ServerRestartTest.h"
#include "SilentGameTest.h"
#include "Watchers.h"

#include <QGuiApplication>
#include <QtTest>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("No X display: the sound tests need one (tools/test.sh starts Xvfb).");
        return 77;
    }
    const QByteArray server = qgetenv("SOUND_SERVER");
    if (server.isEmpty() || argc < 2) {
        std::puts("Run through with_sound_server.sh, with game, restart, silent or muted.");
        return 77;
    }
    useTheXDisplay();
    const QByteArray scenario = argv[1];
    argv[1] = argv[0];
    QGuiApplication app(argc, argv);
    nowMs();
    const MonitorTraits monitor = monitorTraits(server);
    if (scenario == "game") {
        ServerGameTest test(monitor);
        return QTest::qExec(&test, argc - 1, argv + 1);
    }
    if (scenario == "restart") {
        ServerRestartTest test(monitor.channels);
        return QTest::qExec(&test, argc - 1, argv + 1);
    }
    if (scenario == "muted") {
        MutedGameTest test(monitor.channels);
        return QTest::qExec(&test, argc - 1, argv + 1);
    }
    SilentGameTest test;
    return QTest::qExec(&test, argc - 1, argv + 1);
}
