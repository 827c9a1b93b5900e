#include "Play.h"

#include "BoardReading.h"
#include "GameWindow.h"
#include "Watchers.h"

#include <QStringList>
#include <limits>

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

void watchFalls(const GameWindow& window, double ms, std::vector<Fall>& falls,
                const std::function<bool()>& enough) {
    const double until = nowMs() + ms;
    // A row already changed when the watch begins came at an unknown time.
    double lastLook = -std::numeric_limits<double>::infinity();
    while (nowMs() < until && !(enough && enough())) {
        const double look = nowMs();
        const std::vector<int> pair = readBoard(window.board()).cellsLooking(CellLook::Tadpole);
        if (pair.size() == 2) {
            const int row = pair[0] / 6;
            if (falls.empty() || falls.back().row != row) {
                falls.push_back({look, row, look - lastLook});
            }
        }
        lastLook = look;
        waitMs(20);
    }
}

std::vector<TickGap> tickGaps(const std::vector<Fall>& falls) {
    std::vector<TickGap> gaps;
    constexpr double kSeenInTimeMs = 120;
    for (std::size_t i = 1; i < falls.size(); ++i) {
        if (falls[i].row == falls[i - 1].row + 1 && falls[i].lateMs < kSeenInTimeMs &&
            falls[i - 1].lateMs < kSeenInTimeMs) {
            gaps.push_back({falls[i - 1].ms, falls[i].ms - falls[i - 1].ms});
        }
    }
    return gaps;
}
