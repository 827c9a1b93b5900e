#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QtTest>
#include <cstdio>

// Sets this process, and the game it starts, on the X display of DISPLAY, in a UTF-8 locale.
// Qt is told to use that display whatever platform the caller chose (ctest may run with the
// offscreen platform, or inside a Wayland session). The game and xdotool exchange the Chinese
// window titles through the locale: in the plain C locale they turn into question marks and no
// search finds them.
inline void useTheXDisplay() {
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
}

// The main() of an end-to-end test: skipped (77) without an X display.
template <typename Test> int runEndToEndTest(int argc, char** argv, const char* withoutDisplay) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts(withoutDisplay);
        return 77;
    }
    useTheXDisplay();
    QGuiApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
