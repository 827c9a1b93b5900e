// The game as players have it, under a window manager (openbox): the window's frame and title
// bar stand on the screen where designed, the arrow keys steer after the menus were used, the
// rules stay above the main window, the game waits while another program has the focus or its
// window is minimised (but not behind its own rules), and the close box in the middle of the
// end sweep still hands the game's result to the leaderboard.
#include "BoardReading.h"
#include "EndToEndMain.h"
#include "GameWindow.h"
#include "PracticeStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRasterWindow>
#include <QThread>
#include <QtTest>

namespace {

int pairColumn(const BoardReading& reading) {
    const std::vector<int> tadpoles = reading.cellsLooking(CellLook::Tadpole);
    return tadpoles.size() == 2 ? tadpoles[0] % 6 : -1;
}

// The row of the pair's lower tadpole; -1 while no pair shows.
int pairRow(const BoardReading& reading) {
    const std::vector<int> tadpoles = reading.cellsLooking(CellLook::Tadpole);
    return tadpoles.size() == 2 ? tadpoles[1] / 6 : -1;
}

// How long nobody looks at the game.
constexpr int kAwayMs = 10000;

void click(const QPoint& at) {
    runCommand(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
}

// An X window id as xdotool gives it (decimal) or xprop (hexadecimal, "0x…").
qulonglong windowId(const QString& text) {
    return text.trimmed().toULongLong(nullptr, 0);
}

// The client windows from the bottom of the window manager's stack to its top.
QList<qulonglong> stackingOrder() {
    const QString stack =
        runCommand(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<qulonglong> windows;
    for (const QString& id : stack.section(QLatin1Char('#'), 1).split(QLatin1Char(','))) {
        windows << windowId(id);
    }
    return windows;
}

bool isAbove(const QString& upper, const QString& lower) {
    const QList<qulonglong> stack = stackingOrder();
    const qsizetype upperAt = stack.indexOf(windowId(upper));
    const qsizetype lowerAt = stack.indexOf(windowId(lower));
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// The window that `window` says it belongs to (WM_TRANSIENT_FOR); 0 for none.
qulonglong transientFor(const QString& window) {
    const QString property =
        runCommand(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")});
    return property.contains(QLatin1Char('#')) ? windowId(property.section(QLatin1Char('#'), 1))
                                               : 0;
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY2(window_.start(), "the game's window did not appear"); }

    // The outer corner of the frame stands at the designed place, so the title bar and its
    // close box are on the screen; the rules window's frame too.
    void framesStandAtTheirPlaces() {
        const QRect frame = GameWindow::frameRect(window_.window());
        QVERIFY2(frame != GameWindow::clientRect(window_.window()),
                 "the window has no frame: no window manager is running");
        QCOMPARE(frame.topLeft(), QPoint(133, 0));

        openRules();
        const QString rules = GameWindow::findWindow(QStringLiteral("^玩法$"), 5);
        QVERIFY2(!rules.isEmpty(), "the rules window did not open");
        QTRY_COMPARE_WITH_TIMEOUT(GameWindow::frameRect(rules).topLeft(), QPoint(146, 133), 3000);
        closeByWindowManager(rules);
        QTRY_VERIFY_WITH_TIMEOUT(
            runCommand(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^玩法$")})
                .isEmpty(),
            3000);
    }

    // The arrows steer the pair after Escape has closed a menu, after Alt alone, and after a
    // click on a menu's title has closed it again.
    void arrowsSteerAfterTheMenus() {
        window_.chooseDemonstration();
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 2, 3000);
        const QRect client = GameWindow::clientRect(window_.window());
        const QPoint startTitle = client.topLeft() + QPoint(20, (client.height() - 500) / 2);

        click(startTitle);
        window_.keys({QStringLiteral("Escape")});
        QThread::msleep(200);
        window_.keys({QStringLiteral("Left")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 1, 2000);

        window_.keys({QStringLiteral("alt")});
        QThread::msleep(200);
        window_.keys({QStringLiteral("Right")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 2, 2000);

        click(startTitle);
        click(startTitle);
        window_.keys({QStringLiteral("Right")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 3, 2000);
    }

    // A click on the greyed main window raised it over the rules, and to a child the game
    // looked stuck: the rules belong to the main window and stay above it. Closed, they give
    // the keys back.
    void theRulesStayAboveTheMainWindow() {
        window_.chooseDemonstration();
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 2, 3000);
        openRules();
        const QString rules = GameWindow::findWindow(QStringLiteral("^玩法$"), 5);
        QVERIFY2(!rules.isEmpty(), "the rules window did not open");
        QCOMPARE(transientFor(rules), windowId(window_.window()));
        QTRY_VERIFY_WITH_TIMEOUT(isAbove(rules, window_.window()), 3000);

        // Low on the board, where the rules window does not cover it.
        const QRect client = GameWindow::clientRect(window_.window());
        click(client.bottomLeft() + QPoint(30, -30));
        QVERIFY2(isAbove(rules, window_.window()), "the main window came above the rules");

        closeByWindowManager(rules);
        QTRY_VERIFY_WITH_TIMEOUT(!GameWindow::isShown(QStringLiteral("^玩法$")), 3000);
        // A pair that landed meanwhile makes way for one in the same column.
        window_.keys({QStringLiteral("Left")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 1, 2000);
    }

    // Another program's window takes the focus: the board is covered at once and stays so, and
    // no landing is recorded however long nobody looks; back in front, P plays on.
    void theGameWaitsWhileAnotherProgramHasTheFocus() {
        const int row = bringAPairLow();
        const int landings = landingsRecorded();
        QVERIFY2(row >= 7, "the pair was meant to stand low, soon to land");
        QVERIFY2(landings >= 0, "the practice record could not be read");
        QRasterWindow elsewhere;
        elsewhere.setTitle(QStringLiteral("Elsewhere"));
        elsewhere.setGeometry(800, 600, 300, 200);
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        runCommand(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                    QString::number(elsewhere.winId())});
        QTRY_VERIFY_WITH_TIMEOUT(showsThePausedCover(window_.board()), 2000);
        QElapsedTimer away;
        away.start();
        while (away.elapsed() < kAwayMs) {
            QVERIFY2(showsThePausedCover(window_.board()), "the cover went while nobody looked");
            QThread::msleep(500);
        }
        QCOMPARE(landingsRecorded(), landings);
        elsewhere.close();
        playsOnFrom(row, landings);
    }

    // Minimised, the game waits the same; restored, it still waits for the child.
    void theGameWaitsWhileMinimised() {
        const int row = bringAPairLow();
        const int landings = landingsRecorded();
        QVERIFY2(row >= 7, "the pair was meant to stand low, soon to land");
        QVERIFY2(landings >= 0, "the practice record could not be read");
        runCommand(QStringLiteral("xdotool"),
                   {QStringLiteral("windowminimize"), QStringLiteral("--sync"), window_.window()});
        QThread::msleep(kAwayMs);
        QCOMPARE(landingsRecorded(), landings);
        runCommand(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_.window()});
        QTRY_VERIFY_WITH_TIMEOUT(GameWindow::isShown(QStringLiteral("^Pondwise$")), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(showsThePausedCover(window_.board()), 3000);
        QThread::msleep(2500);
        QVERIFY2(showsThePausedCover(window_.board()), "restored, the game went on by itself");
        QCOMPARE(landingsRecorded(), landings);
        playsOnFrom(row, landings);
    }

    // The program's own rules window is no reason to wait: the pair goes on falling and lands.
    void theRulesWindowDoesNotPause() {
        QVERIFY(bringAPairLow() >= 7);
        const int landings = landingsRecorded();
        QVERIFY(landings >= 0);
        openRules();
        const QString rules = GameWindow::findWindow(QStringLiteral("^玩法$"), 5);
        QVERIFY2(!rules.isEmpty(), "the rules window did not open");
        QTRY_VERIFY_WITH_TIMEOUT(landingsRecorded() > landings, 8000);
        closeByWindowManager(rules);
        QTRY_VERIFY_WITH_TIMEOUT(!GameWindow::isShown(QStringLiteral("^玩法$")), 3000);
        QVERIFY(!showsThePausedCover(window_.board()));
    }

    // The close box during the end sweep: the main window goes, the ended game still reaches
    // the leaderboard, and the program ends cleanly once that window is closed too.
    void closeBoxDuringTheSweep() {
        bool sweepUnderWay = false;
        QElapsedTimer clock;
        clock.start();
        while (!sweepUnderWay && clock.elapsed() < 60000) {
            window_.keys({QStringLiteral("Down")});
            for (int look = 0; look < 4 && !sweepUnderWay; ++look) {
                const int covered = read().blankPrefix();
                sweepUnderWay = covered > 0 && covered < 60;
                QThread::msleep(10);
            }
        }
        QVERIFY2(sweepUnderWay, "the end sweep was never seen under way");
        closeByWindowManager(window_.window());
        QTRY_VERIFY_WITH_TIMEOUT(window_.leaderboardIsOpen(), 5000);
        QVERIFY(QFile::exists(QDir(window_.listFolder()).filePath(QStringLiteral("tevo1.tmp"))));
        QTRY_VERIFY_WITH_TIMEOUT(!GameWindow::isShown(QStringLiteral("^Pondwise$")), 3000);
        QCOMPARE(window_.process().state(), QProcess::Running);

        closeByWindowManager(GameWindow::findWindow(QStringLiteral("^排行榜$"), 5));
        QVERIFY(window_.process().waitForFinished(5000));
        QCOMPARE(window_.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(window_.process().exitCode(), 0);
    }

  private:
    BoardReading read() const { return readBoard(window_.board()); }

    // A new game whose first pair is dropped low, where it lands within seconds unless the game
    // waits; gives the row it shows at, -1 where the pair did not come.
    int bringAPairLow() const {
        window_.chooseDemonstration();
        QTest::qWait(300);
        if (!QTest::qWaitFor([this] { return pairColumn(read()) == 2; }, 3000)) {
            return -1;
        }
        window_.keys(QStringList(8, QStringLiteral("Down")));
        QTest::qWait(200);
        return pairRow(read());
    }

    // The landings the practice record holds.
    int landingsRecorded() const {
        pondwise::PracticeStore store(window_.practiceRecord().toStdString());
        if (!store.open()) {
            return -1;
        }
        int landings = 0;
        store.forEachLanding([&landings](const pondwise::StoredLanding&) { ++landings; });
        return landings;
    }

    // P goes on with the game where it stood: the pair where it was, then its landing.
    void playsOnFrom(int row, int landings) const {
        window_.focus();
        QVERIFY(showsThePausedCover(window_.board()));
        window_.keys({QStringLiteral("p")});
        QTRY_VERIFY_WITH_TIMEOUT(!showsThePausedCover(window_.board()), 2000);
        const int shown = pairRow(read());
        QVERIFY2(
            shown == -1 || (shown >= row && shown <= row + 1),
            qPrintable(QStringLiteral("the pair stood at row %1, now at %2").arg(row).arg(shown)));
        QTRY_VERIFY_WITH_TIMEOUT(landingsRecorded() > landings, 8000);
    }

    // Alt, Enter opens the Start menu; Right twice walks to the Help menu; Enter opens the
    // rules.
    void openRules() const {
        window_.focus();
        window_.keys({QStringLiteral("alt")});
        QThread::msleep(200);
        window_.keys({QStringLiteral("Return"), QStringLiteral("Right"), QStringLiteral("Right"),
                      QStringLiteral("Return")});
    }

    // The window manager's close: what the close box does.
    static void closeByWindowManager(const QString& window) {
        runCommand(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), window});
    }

    GameWindow window_;
};

int main(int argc, char** argv) {
    return runEndToEndTest<DesktopTest>(
        argc, argv, "No X display: the desktop test runs under tests/e2e/with_desktop.sh.");
}

#include "DesktopTest.moc"
