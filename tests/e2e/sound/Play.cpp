/*
 * Drops pairs through a chain of xdotool processes: each one's finish starts the next burst while
 * dropping_ is set, until the leaderboard shows or time runs out.
 */
#include "Play.h"

#include "Watchers.h"

#include <QStringList>

namespace {
const QString kLeaderboard = QStringLiteral("排行榜");
constexpr double kLongestGameMs = 30000;
} // namespace

bool dropPairsUntilTheLeaderboard(WindowWatch& windows) {
    DownDropper dropper;
    dropper.start();
    const double startMs = nowMs();
    while (windows.shown(kLeaderboard).empty() && nowMs() - startMs < kLongestGameMs) {
        waitMs(20);
    }
    dropper.stop();
    // Looked up afresh, so a window shown during the last burst still counts.
    return !windows.shown(kLeaderboard).empty();
}

DownDropper::DownDropper() {
    QObject::connect(&xdotool_, &QProcess::finished, [this] {
        if (dropping_) {
            burst();
        }
    });
}

DownDropper::~DownDropper() {
    stop();
}

void DownDropper::start() {
    dropping_ = true;
    burst();
}

void DownDropper::stop() {
    // Cleared before the wait, or a finish signalled during it would start another burst.
    dropping_ = false;
    xdotool_.waitForFinished(3000);
}

void DownDropper::burst() {
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("8")};
    for (int i = 0; i < 12; ++i) {
        arguments << QStringLiteral("Down");
    }
    xdotool_.start(QStringLiteral("xdotool"), arguments);
}
