// The game as a native client of a Wayland desktop (sway, headless): the compositor places its
// windows and draws their title bars. It opens and paints, the keys steer after the menus and
// Escape, the rules and the report open and close, a whole game ends at the leaderboard with the
// name box taking the keyboard, and the close box in a pause still hands the result on.
#include "BoardReading.h"
#include "GameWindow.h"
#include "WaylandDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QtTest>

namespace desktop = wayland_desktop;

namespace {

const QString kMainTitle = QStringLiteral("Pondwise");
const QString kRulesTitle = QStringLiteral("玩法");
const QString kReportTitle = QStringLiteral("练习报告");
const QString kLeaderboardTitle = QStringLiteral("排行榜");
// The banner and the board are the lowest 500 pixels of the main window, under its menu bar.
constexpr int kBoardWidth = 426;
constexpr int kBoardHeight = 500;

int pairColumn(const BoardReading& reading) {
    const std::vector<int> tadpoles = reading.cellsLooking(CellLook::Tadpole);
    return tadpoles.size() == 2 ? tadpoles[0] % 6 : -1;
}

// The share of an area's pixels that are white: the leaderboard's background, which nothing on
// the board shows over a large area.
double whiteShare(const QImage& image) {
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            white += (image.pixel(x, y) & 0xFFFFFFU) == 0xFFFFFFU;
        }
    }
    return image.isNull() ? 0.0 : double(white) / (image.width() * image.height());
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        QVERIFY(startProgramCopy(program_, folder_, environment));
        const auto main = desktop::find(kMainTitle, 15000);
        QVERIFY2(main, "the game's window did not appear");
    }

    void cleanupTestCase() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }

    // The compositor places the window and draws its title bar; the window is its designed
    // size and paints the pond before the first game.
    void opensAndPaintsThePond() {
        const desktop::Toplevel main = mainWindow();
        QCOMPARE(main.client.size(), QSize(kBoardWidth, 520));
        QVERIFY2(main.focused, "the new main window does not have the keyboard");
        QTRY_VERIFY_WITH_TIMEOUT(showsThePond(board()), 3000);
    }

    // The menus are reached from the keyboard, and the arrows steer the pair after a menu was
    // opened and closed with Escape, and after Alt alone.
    void arrowsSteerAfterTheMenusAndEscape() {
        chooseDemonstration();
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(readBoard(board())), 2, 3000);

        desktop::keys({QStringLiteral("alt")});
        desktop::keys({QStringLiteral("Return")});
        QThread::msleep(300);
        desktop::keys({QStringLiteral("Escape"), QStringLiteral("Escape")});
        QThread::msleep(200);
        desktop::keys({QStringLiteral("Left")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(readBoard(board())), 1, 2000);

        desktop::keys({QStringLiteral("alt")});
        QThread::msleep(200);
        desktop::keys({QStringLiteral("Right")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(readBoard(board())), 2, 2000);
    }

    // Help → the rules: a window of its own, closed by its close box, after which the main
    // window has the keyboard again.
    void theRulesOpenAndClose() {
        openMenuItem(2);
        const auto rules = desktop::find(kRulesTitle);
        QVERIFY2(rules, "the rules window did not open");
        QVERIFY(rules->client.width() > 0 && rules->client.height() > 0);
        desktop::close(*rules);
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::isShown(kRulesTitle), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow().focused, 3000);
        const int column = pairColumn(readBoard(board()));
        QVERIFY(column > 0);
        desktop::keys({QStringLiteral("Left")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(readBoard(board())), column - 1, 2000);
    }

    // Parents → the practice report: it opens beside the running game and closes again.
    void theReportOpensAndCloses() {
        // Past the game menu, which comes between the help and the parents' menus.
        openMenuItem(4);
        const auto report = desktop::find(kReportTitle);
        QVERIFY2(report, "the practice report did not open");
        QVERIFY(!desktop::grab(report->client).isNull());
        desktop::close(*report);
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::isShown(kReportTitle), 3000);
        QVERIFY(desktop::isShown(kMainTitle));
    }

    // The game is played to its end: the leaderboard comes up over the board, not hidden under
    // it, with the keyboard in its name box, and the name typed there is saved.
    void aWholeGameEndsAtTheLeaderboard() {
        QVERIFY2(dropUntil([] { return desktop::isShown(kLeaderboardTitle); }, 120000),
                 "the game did not end at the leaderboard");
        const auto leaderboard = desktop::find(kLeaderboardTitle);
        QVERIFY(leaderboard);
        QVERIFY2(leaderboard->stackPlace > mainWindow().stackPlace,
                 "the leaderboard is under the main window");
        QTRY_VERIFY_WITH_TIMEOUT(desktop::find(kLeaderboardTitle, 0)->focused, 3000);
        // Its white list shows, whatever the compositor placed under it.
        QVERIFY(whiteShare(desktop::grab(leaderboard->client)) > 0.5);

        desktop::type(QStringLiteral("Ann"));
        desktop::keys({QStringLiteral("Return")});
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::isShown(kLeaderboardTitle), 5000);
        QFile list(QDir(folder_.path()).filePath(QStringLiteral("tevo1.tmp")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QVERIFY2(list.readAll().startsWith("Ann,"), "the name was not saved first in the list");
    }

    // The close box during the end sweep: the main window goes, the ended game still reaches
    // the leaderboard, and the program ends cleanly once that window is closed too.
    void closeBoxDuringTheSweep() {
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow().focused, 3000);
        chooseDemonstration();
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(readBoard(board())), 2, 3000);
        QVERIFY2(dropUntil(
                     [this] {
                         const int covered = readBoard(board()).blankPrefix();
                         return covered > 0 && covered < 60;
                     },
                     120000),
                 "the end sweep was never seen under way");
        desktop::close(mainWindow());
        const auto leaderboard = desktop::find(kLeaderboardTitle);
        QVERIFY2(leaderboard, "the game closed in its sweep did not reach the leaderboard");
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::isShown(kMainTitle), 3000);
        QCOMPARE(program_.state(), QProcess::Running);

        desktop::close(*leaderboard);
        QVERIFY(program_.waitForFinished(5000));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
    }

  private:
    static desktop::Toplevel mainWindow() {
        const auto main = desktop::find(kMainTitle, 0);
        return main ? *main : desktop::Toplevel{};
    }

    static QImage board() {
        const QRect client = mainWindow().client;
        return desktop::grab(
            QRect(client.x(), client.bottom() + 1 - kBoardHeight, kBoardWidth, kBoardHeight));
    }

    // Alt gives the menu bar the keyboard, Enter opens the Start menu at its first item, and
    // Enter chooses it.
    static void chooseDemonstration() {
        desktop::keys({QStringLiteral("alt")});
        QThread::msleep(200);
        desktop::keys({QStringLiteral("Return")});
        QThread::msleep(300);
        desktop::keys({QStringLiteral("Return")});
    }

    // The first item of the menu `menu` places right of the Start menu.
    static void openMenuItem(int menu) {
        desktop::keys({QStringLiteral("alt")});
        QThread::msleep(200);
        desktop::keys({QStringLiteral("Return")});
        QThread::msleep(200);
        for (int step = 0; step < menu; ++step) {
            desktop::keys({QStringLiteral("Right")});
        }
        QThread::msleep(200);
        desktop::keys({QStringLiteral("Return")});
    }

    // Drops the pair, row by row, until `seen` holds; false when it never did in `timeoutMs`.
    template <typename Seen> static bool dropUntil(Seen seen, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (seen()) {
                return true;
            }
            desktop::keys({QStringLiteral("Down")});
        }
        return false;
    }

    QTemporaryDir folder_;
    QProcess program_;
};

int main(int argc, char** argv) {
    if (!desktop::available()) {
        std::puts("No Wayland desktop: this test runs under tests/e2e/with_wayland.sh.");
        return 77;
    }
    // Titles are exchanged with the compositor's tools in UTF-8. The test itself shows nothing.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    WaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WaylandTest.moc"
