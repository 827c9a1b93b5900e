#include "GameWindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

QString runCommand(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

namespace {
QString firstWindowNamed(const QString& title, int seconds) {
    const QString found =
        runCommand(QStringLiteral("timeout"),
                   {QString::number(seconds), QStringLiteral("xdotool"), QStringLiteral("search"),
                    QStringLiteral("--sync"), QStringLiteral("--name"), title},
                   (seconds + 2) * 1000);
    return found.section(QLatin1Char('\n'), 0, 0);
}
} // namespace

GameWindow::GameWindow(bool keepOutput) : keepOutput_(keepOutput) {}

GameWindow::~GameWindow() {
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished();
    }
}

bool GameWindow::start() {
    const QString copy = folder_.filePath(QStringLiteral("pondwise"));
    if (!QFile::copy(QStringLiteral(PONDWISE_PROGRAM), copy)) {
        return false;
    }
    program_.setProcessChannelMode(keepOutput_ ? QProcess::MergedChannels
                                               : QProcess::ForwardedErrorChannel);
    program_.start(copy, {});
    if (!program_.waitForStarted()) {
        return false;
    }
    window_ = firstWindowNamed(QStringLiteral("^Pondwise$"), 15);
    if (window_.isEmpty()) {
        return false;
    }
    // Without a window manager the window stands exactly where the program put it; its client
    // area is the lower 500 pixels, under the menu bar. On a busy machine the window can be
    // found before it has taken its final size.
    QMap<QString, int> geometry;
    for (int attempt = 0; attempt < 50 && geometry.value(QStringLiteral("HEIGHT")) <= 500;
         ++attempt) {
        if (attempt > 0) {
            QThread::msleep(100);
        }
        const QString shell =
            runCommand(QStringLiteral("xdotool"),
                       {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window_});
        geometry.clear();
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            geometry[line.section(QLatin1Char('='), 0, 0)] =
                line.section(QLatin1Char('='), 1).toInt();
        }
    }
    const int height = geometry.value(QStringLiteral("HEIGHT"));
    board_ = QRect(geometry.value(QStringLiteral("X")),
                   geometry.value(QStringLiteral("Y")) + height - 500, 426, 500);
    // Give the window its first paint.
    QThread::msleep(300);
    return height > 500;
}

QByteArray GameWindow::output() {
    output_ += program_.readAll();
    return output_;
}

QImage GameWindow::board() const {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, board_.x(), board_.y(), board_.width(), board_.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void GameWindow::focus() const {
    runCommand(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_});
}

void GameWindow::keys(const QStringList& keys) const {
    runCommand(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} +
                   keys);
}

void GameWindow::chooseDemonstration() const {
    focus();
    keys({QStringLiteral("alt")});
    QThread::msleep(200);
    keys({QStringLiteral("Down")});
    QThread::msleep(300);
    keys({QStringLiteral("Return")});
}

bool GameWindow::leaderboardIsOpen() const {
    return !runCommand(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^排行榜$")})
                .isEmpty();
}

void GameWindow::moveLeaderboardAside() const {
    const QString leaderboard = firstWindowNamed(QStringLiteral("^排行榜$"), 5);
    if (!leaderboard.isEmpty()) {
        runCommand(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), leaderboard,
                                               QStringLiteral("700"), QStringLiteral("300")});
    }
}
