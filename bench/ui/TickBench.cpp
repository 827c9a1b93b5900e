// The game tick's measured period against its interval: at 2000 ms in a running demonstration
// game, and at 200 ms, the fastest stage, on the same timer rearmed the way the window does.
#include "MainWindow.h"
#include "QtPlatform.h"
#include "SoundPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Periods {
    double mean = 0;
    double worst = 0; // largest distance from the interval
};

// Waits for `count` periods of `timer` and measures them.
Periods measure(const QTimer& timer, int interval, int count) {
    std::vector<qint64> stamps;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    const auto connection = QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        stamps.push_back(clock.nsecsElapsed());
        if (static_cast<int>(stamps.size()) > count) {
            loop.quit();
        }
    });
    loop.exec();
    QObject::disconnect(connection);
    Periods periods;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        const double ms = double(stamps[i] - stamps[i - 1]) / 1e6;
        periods.mean += ms / count;
        periods.worst = std::max(periods.worst, std::abs(ms - interval));
    }
    return periods;
}

void print(int interval, const Periods& periods, const char* where) {
    std::printf("tick at %d ms (%s): mean period %.2f ms, worst deviation %.2f ms (target <= 5)\n",
                interval, where, periods.mean, periods.worst);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pondwise::SoundPlayer sounds;
    pondwise::MainWindow window(sounds);
    window.show();
    // The first pair of a demonstration game falls nine rows at one tick a row before it lands.
    window.chooseProblemSet(1);
    print(2000, measure(window.platform().wakeTimer(), 2000, 6), "a demonstration game");
    window.close();

    pondwise::QtPlatform platform(sounds);
    pondwise::Millis next = platform.Now() + 200;
    platform.setWakeHandler([&platform, &next] {
        next += 200;
        platform.wakeAt(next);
    });
    platform.wakeAt(next);
    print(200, measure(platform.wakeTimer(), 200, 20), "the game's timer");
    return 0;
}
