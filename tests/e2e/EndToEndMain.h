#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QtTest>
#include <cstdio>

// The main() of an end-to-end test: skipped (77) without an X display, and run in a UTF-8
// locale, since the game and xdotool, both started from here, exchange the Chinese window titles
// through it: in the plain C locale they turn into question marks and no search finds them.
template <typename Test> int runEndToEndTest(int argc, char** argv, const char* withoutDisplay) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts(withoutDisplay);
        return 77;
    }
    qputenv("LC_ALL", "C.UTF-8");
    QGuiApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
