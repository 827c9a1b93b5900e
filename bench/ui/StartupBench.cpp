// Start-up figures of the game against the barest Qt 6 window, measured in the same run on the
// same X display: time from launch to the first painted frame, resident memory after start-up,
// processor time while idle before any game, and resident memory after a played game.
#include "ProcessFigures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLaunches = 5;
// A point inside both windows' client areas: black until the window has painted over it.
constexpr QPoint kProbe{133 + 300, 400};
constexpr int kIdleMs = 5000;

struct Launched {
    QProcess process;
    qint64 firstFrameMs = -1;
};

bool probePainted() {
    const QImage pixel =
        QGuiApplication::primaryScreen()->grabWindow(0, kProbe.x(), kProbe.y(), 1, 1).toImage();
    return (pixel.pixel(0, 0) & 0xFFFFFFU) != 0;
}

// Starts `program` and waits for its first frame on the screen.
void launch(const QString& program, Launched& launched) {
    QElapsedTimer clock;
    clock.start();
    launched.process.start(program, {});
    launched.process.waitForStarted();
    while (clock.elapsed() < 10000) {
        if (probePainted()) {
            launched.firstFrameMs = clock.elapsed();
            return;
        }
        QThread::msleep(1);
    }
}

void stop(Launched& launched) {
    launched.process.kill();
    launched.process.waitForFinished();
    // The next launch must find the probe black again.
    while (probePainted()) {
        QThread::msleep(5);
    }
}

qint64 median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void xdotool(const QStringList& arguments) {
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

bool leaderboardOpen() {
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^排行榜$")});
    search.waitForFinished();
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

// A demonstration game, its pairs dropped straight down until the leaderboard opens.
bool playAGame() {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                             QStringLiteral("^Pondwise$")});
    search.waitForFinished();
    const QString window = QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt")});
    QThread::msleep(200);
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    QThread::msleep(300);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"),
                 QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                 QStringLiteral("Down"), QStringLiteral("Down")});
        if (leaderboardOpen()) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("Needs an X display: xvfb-run -a -s \"-screen 0 1280x1024x24 -noreset\" ...");
        return 1;
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    const QString game = folder.filePath(QStringLiteral("pondwise"));
    QFile::copy(QStringLiteral(PONDWISE_PROGRAM), game);
    const QString bare = QStringLiteral(BARE_PROGRAM);

    std::vector<qint64> gameFrames;
    std::vector<qint64> bareFrames;
    qint64 gameRss = 0;
    qint64 bareRss = 0;
    for (int i = 0; i < kLaunches; ++i) {
        for (const bool isGame : {false, true}) {
            Launched launched;
            launch(isGame ? game : bare, launched);
            (isGame ? gameFrames : bareFrames).push_back(launched.firstFrameMs);
            QThread::msleep(500);
            (isGame ? gameRss : bareRss) = procfs::residentKb(launched.process.processId());
            stop(launched);
        }
    }
    const qint64 gameFrame = median(gameFrames);
    const qint64 bareFrame = median(bareFrames);
    std::printf("first frame after launch (median of %d): game %lld ms, bare Qt window %lld ms, "
                "ratio %.2f (target <= 1.5)\n",
                kLaunches, static_cast<long long>(gameFrame), static_cast<long long>(bareFrame),
                bareFrame > 0 ? double(gameFrame) / double(bareFrame) : 0.0);
    std::printf("resident memory after start-up: game %lld kB, bare Qt window %lld kB, "
                "difference %lld kB (target <= 20480)\n",
                static_cast<long long>(gameRss), static_cast<long long>(bareRss),
                static_cast<long long>(gameRss - bareRss));

    Launched launched;
    launch(game, launched);
    const qint64 pid = launched.process.processId();
    QThread::msleep(1000);
    const qint64 cpuBefore = procfs::cpuMs(pid);
    QThread::msleep(kIdleMs);
    const qint64 cpuIdle = procfs::cpuMs(pid) - cpuBefore;
    std::printf("processor time while idle before any game: %lld ms in %d ms (target 0)\n",
                static_cast<long long>(cpuIdle), kIdleMs);
    const bool played = playAGame();
    QThread::msleep(500);
    std::printf("resident memory after a played game: %lld kB%s\n",
                static_cast<long long>(procfs::residentKb(pid)),
                played ? "" : " (the game did not end within two minutes)");
    stop(launched);
    return 0;
}
