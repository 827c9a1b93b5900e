// Start-up figures of the game against the barest Qt 6 window, and against that window with one
// menu caption (what any text costs at start-up), measured in the same run on the same X display:
// time from launch to the first painted frame and the shared libraries mapped then, resident memory
// after start-up, the first sound's one-off cost, processor time while idle before any game, and
// resident memory after a played game.
//
// Usage: bench_ui_startup [PROGRAM...]
// Each program (by default the game as built) is launched in turn with the bare window, so that
// the figures of an older and a newer build share the same moments of a busy machine.
#include "ProcessFigures.h"
#include "SoundPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// At least 15 launches each; PONDWISE_BENCH_LAUNCHES asks for more on a noisy machine.
int launches() {
    return std::max(15, qEnvironmentVariableIntValue("PONDWISE_BENCH_LAUNCHES"));
}
// A point inside both windows' client areas: black until the window has painted over it.
constexpr QPoint kProbe{133 + 300, 400};
constexpr int kIdleMs = 5000;

struct Launched {
    QProcess process;
    qint64 firstFrameMs = -1;
    int librariesAtFirstFrame = 0;
    qint64 runTimeUs = 0;
};

// A program's figures over all its launches.
struct Figures {
    QString name;
    QString program;
    QStringList arguments{};
    std::vector<qint64> firstFrames{};
    std::vector<qint64> libraries{};
    std::vector<qint64> residentKb{};
    std::vector<qint64> runTimesUs{};
};

bool probePainted() {
    const QImage pixel =
        QGuiApplication::primaryScreen()->grabWindow(0, kProbe.x(), kProbe.y(), 1, 1).toImage();
    return (pixel.pixel(0, 0) & 0xFFFFFFU) != 0;
}

// Starts `program` and waits for its first frame on the screen.
void launch(const QString& program, const QStringList& arguments, Launched& launched) {
    QElapsedTimer clock;
    clock.start();
    launched.process.start(program, arguments);
    launched.process.waitForStarted();
    while (clock.elapsed() < 10000) {
        if (probePainted()) {
            launched.firstFrameMs = clock.elapsed();
            launched.runTimeUs = procfs::runTimeUs(launched.process.processId());
            launched.librariesAtFirstFrame = procfs::mappedLibraries(launched.process.processId());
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

// The launch least disturbed by the rest of the machine.
qint64 fastest(const std::vector<qint64>& values) {
    return *std::min_element(values.begin(), values.end());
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
    // Only mapped windows: xdotool matches titles regardless of case, and the hidden group
    // leader window is called "pondwise".
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^Pondwise$")});
    search.waitForFinished();
    const QString window = QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // Alt, then Enter opens the Start menu and Enter chooses the demonstration: the arrows steer.
    xdotool({QStringLiteral("key"), QStringLiteral("alt")});
    QThread::msleep(200);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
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

// A copy of the program in a folder of its own, with its sound library beside it as in the build
// tree, so that its leaderboard files never land in the build folder.
QString copyProgram(const QString& program, const QString& folder) {
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QFileInfo(program).fileName());
    QFile::copy(program, copy);
    const QString library =
        QFileInfo(program).dir().filePath(QStringLiteral(PONDWISE_SOUND_LIBRARY_FILE));
    if (QFileInfo::exists(library)) {
        QFile::copy(library, QDir(folder).filePath(QStringLiteral(PONDWISE_SOUND_LIBRARY_FILE)));
    }
    return copy;
}

double ratio(qint64 part, qint64 whole) {
    return whole > 0 ? double(part) / double(whole) : 0.0;
}

void printFirstSound(const QString& programFolder) {
    pondwise::SoundPlayer sounds(QStringList{programFolder});
    QElapsedTimer clock;
    clock.start();
    sounds.play(104);
    const qint64 firstUs = clock.nsecsElapsed() / 1000;
    clock.restart();
    sounds.play(106);
    const qint64 secondUs = clock.nsecsElapsed() / 1000;
    std::printf("first sound: play() took %.2f ms including loading the sound library, the next "
                "one %.2f ms; the library was %s, %s\n",
                double(firstUs) / 1000.0, double(secondUs) / 1000.0,
                sounds.hasOutput() ? "found" : "not found",
                qEnvironmentVariableIsEmpty("PULSE_SERVER") ? "no sound server named"
                                                            : "PULSE_SERVER named");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("Needs an X display: xvfb-run -a -s \"-screen 0 1280x1024x24 -noreset\" ...");
        return 1;
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    std::vector<Figures> all;
    all.push_back(
        {.name = QStringLiteral("bare Qt window"), .program = QStringLiteral(BARE_PROGRAM)});
    all.push_back({.name = QStringLiteral("bare Qt window with one Chinese menu caption"),
                   .program = QStringLiteral(BARE_PROGRAM),
                   .arguments = {QStringLiteral("--caption")}});
    QStringList programs = QCoreApplication::arguments().mid(1);
    if (programs.isEmpty()) {
        programs << QStringLiteral(PONDWISE_PROGRAM);
    }
    for (int i = 0; i < programs.size(); ++i) {
        all.push_back({.name = programs[i],
                       .program = copyProgram(programs[i], folder.filePath(QString::number(i)))});
    }

    const int launchCount = launches();
    for (int i = 0; i < launchCount; ++i) {
        for (Figures& figures : all) {
            Launched launched;
            launch(figures.program, figures.arguments, launched);
            figures.firstFrames.push_back(launched.firstFrameMs);
            figures.libraries.push_back(launched.librariesAtFirstFrame);
            figures.runTimesUs.push_back(launched.runTimeUs);
            QThread::msleep(500);
            figures.residentKb.push_back(procfs::residentKb(launched.process.processId()));
            stop(launched);
        }
    }
    const qint64 bareFrame = median(all[0].firstFrames);
    const qint64 bareFastest = fastest(all[0].firstFrames);
    const qint64 bareLibraries = median(all[0].libraries);
    const qint64 bareRss = median(all[0].residentKb);
    const qint64 bareRunUs = median(all[0].runTimesUs);
    const qint64 captionedFrame = median(all[1].firstFrames);
    std::printf("median of %d launches each, taken in turn:\n", launchCount);
    for (const Figures& figures : all) {
        const qint64 frame = median(figures.firstFrames);
        const qint64 fastestFrame = fastest(figures.firstFrames);
        const qint64 libraries = median(figures.libraries);
        const qint64 rss = median(figures.residentKb);
        const qint64 runUs = median(figures.runTimesUs);
        std::printf(
            "  %s\n    first frame %lld ms (ratio to the bare window %.2f, target <= 1.1; "
            "to the captioned window %.2f); "
            "%lld shared libraries at the first frame (%+lld, target <= +5); "
            "%lld kB resident after start-up (%+lld kB); "
            "%.1f ms of processor time until the first frame was seen (ratio %.2f); "
            "fastest first frame %lld ms (ratio %.2f)\n",
            qPrintable(figures.name), static_cast<long long>(frame), ratio(frame, bareFrame),
            ratio(frame, captionedFrame), static_cast<long long>(libraries),
            static_cast<long long>(libraries - bareLibraries), static_cast<long long>(rss),
            static_cast<long long>(rss - bareRss), double(runUs) / 1000.0, ratio(runUs, bareRunUs),
            static_cast<long long>(fastestFrame), ratio(fastestFrame, bareFastest));
    }
    double load[3] = {};
    if (getloadavg(load, 3) == 3) {
        std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    }

    const QString game = all[2].program;
    printFirstSound(QFileInfo(game).absolutePath());

    Launched launched;
    launch(game, {}, launched);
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
