#include "GameWindow.h"

#include <QFile>
#include <QFileInfo>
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
// Only mapped windows: xdotool matches titles regardless of case, and the program's hidden
// group leader window is called "pondwise".
QString firstWindowNamed(const QString& title, int seconds) {
    const QString found =
        runCommand(QStringLiteral("timeout"),
                   {QString::number(seconds), QStringLiteral("xdotool"), QStringLiteral("search"),
                    QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), title},
                   (seconds + 2) * 1000);
    return found.section(QLatin1Char('\n'), 0, 0);
}

// Beside the copy, where the program looks first.
bool copyBeside(const QTemporaryDir& folder, const QString& library) {
    return QFile::copy(library, folder.filePath(QFileInfo(library).fileName()));
}
} // namespace

GameWindow::GameWindow(bool keepOutput, Build build) : keepOutput_(keepOutput), build_(build) {}

GameWindow::~GameWindow() {
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished();
    }
}

bool startProgramCopy(QProcess& program, const QTemporaryDir& folder,
                      QProcessEnvironment environment, GameWindow::Build build,
                      bool withClassroom) {
    const QString copy = folder.filePath(QStringLiteral("pondwise"));
    const QString programFile = build == GameWindow::Build::Scripted
                                    ? QStringLiteral(PONDWISE_SCRIPTED_PROGRAM)
                                    : QStringLiteral(PONDWISE_PROGRAM);
    if (!QFile::copy(programFile, copy)) {
        return false;
    }
    if (!copyBeside(folder, QStringLiteral(PONDWISE_SOUND_LIBRARY)) ||
        (withClassroom && !copyBeside(folder, QStringLiteral(PONDWISE_CLASSROOM_LIBRARY)))) {
        return false;
    }
    // The game in Chinese, the language it is written in, whatever language the machine speaks.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The practice record and the settings go to the copy's folder, not the user's.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       folder.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.start(copy, {});
    return program.waitForStarted();
}

bool GameWindow::start() {
    program_.setProcessChannelMode(keepOutput_ ? QProcess::MergedChannels
                                               : QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!scaleFactor_.isEmpty()) {
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor_);
    }
    environment.insert(variables_);
    if (!startProgramCopy(program_, folder_, environment, build_, withClassroom_)) {
        return false;
    }
    window_ = firstWindowNamed(QStringLiteral("^Pondwise$"), 15);
    if (window_.isEmpty()) {
        return false;
    }
    // The client area is the lower 500 pixels, under the menu bar, at the scale factor. On a busy
    // machine the window can be found before it has taken its final size.
    const double scale = scaleFactor_.isEmpty() ? 1.0 : scaleFactor_.toDouble();
    const int height = qRound(500 * scale);
    QRect client;
    for (int attempt = 0; attempt < 50 && client.height() <= height; ++attempt) {
        if (attempt > 0) {
            QThread::msleep(100);
        }
        client = clientRect(window_);
    }
    board_ = QRect(client.x(), client.bottom() + 1 - height, qRound(426 * scale), height);
    // Give the window its first paint.
    QThread::msleep(300);
    return client.height() > height;
}

QRect GameWindow::clientRect(const QString& window) {
    // xwininfo translates the window's origin to the screen, also inside a window manager's
    // frame, where xdotool reports the place within the frame.
    QMap<QString, int> info;
    const QString text = runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        info[line.section(QLatin1Char(':'), 0, 0).trimmed()] =
            line.section(QLatin1Char(':'), 1).trimmed().toInt();
    }
    return {info.value(QStringLiteral("Absolute upper-left X")),
            info.value(QStringLiteral("Absolute upper-left Y")),
            info.value(QStringLiteral("Width")), info.value(QStringLiteral("Height"))};
}

QRect GameWindow::frameRect(const QString& window) {
    const QRect client = clientRect(window);
    // Left, right, top and bottom widths of the frame; none without a window manager.
    const QString extents =
        runCommand(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList widths = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (widths.size() != 4) {
        return client;
    }
    return client.adjusted(-widths[0].trimmed().toInt(), -widths[2].trimmed().toInt(),
                           widths[1].trimmed().toInt(), widths[3].trimmed().toInt());
}

QString GameWindow::findWindow(const QString& title, int seconds) {
    return firstWindowNamed(title, seconds);
}

QByteArray GameWindow::output() {
    output_ += program_.readAll();
    return output_;
}

std::vector<double> GameWindow::drawTimes() const {
    QFile log(folder_.filePath(QStringLiteral("draws.log")));
    std::vector<double> times;
    if (!log.open(QIODevice::ReadOnly)) {
        return times;
    }
    // Each line: the bound, the value and the moment; a line still being written is left for
    // the next read.
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() == 3) {
            times.push_back(fields[2].toDouble());
        }
    }
    return times;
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

// Alt gives the menu bar the keyboard, Enter opens the Start menu at its first item, and Enter
// chooses it: the arrows steer the pair unless a menu is open.
void GameWindow::chooseDemonstration() const {
    focus();
    keys({QStringLiteral("alt")});
    QThread::msleep(200);
    keys({QStringLiteral("Return")});
    QThread::msleep(300);
    keys({QStringLiteral("Return")});
}

bool GameWindow::leaderboardIsOpen() const {
    return isShown(QStringLiteral("^排行榜$"));
}

bool GameWindow::isShown(const QString& title) {
    return !runCommand(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), title})
                .isEmpty();
}

void GameWindow::moveLeaderboardAside() const {
    const QString leaderboard = firstWindowNamed(QStringLiteral("^排行榜$"), 5);
    if (!leaderboard.isEmpty()) {
        runCommand(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), leaderboard,
                                               QStringLiteral("700"), QStringLiteral("300")});
    }
}
