// A player's whole demonstration game in the real program: chosen from the menu with the
// keyboard, played with the arrow keys, and watched on the screen cell by cell: the pond before
// the game, the falling pair, frog mothers settling where the pair lands, tadpoles swimming away
// at a meeting, and the end sweep filling the board from the top-left cell on.
#include "BoardReading.h"
#include "EndToEndMain.h"
#include "GameWindow.h"
#include "PracticeReport.h"
#include "PracticeStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QtTest>
#include <algorithm>

namespace {

constexpr int kEntryLeft = 2;
constexpr int kEntryRight = 3;
// Where the pairs go, shifted from the entry cells: spread over the board so that a game lasts
// long enough to bring equal answers together.
constexpr std::array<int, 5> kShifts{-2, 2, -2, 2, 0};
// Room for the program to handle a key before the screen is read.
constexpr int kSettleMs = 40;
constexpr int kChangeWithinMs = 1500;
constexpr int kStillWithinMs = 1000;

struct Seen {
    int settledLandings = 0;
    bool meeting = false;
    bool partialSweep = false;
    int games = 0;
    // Landings whose pair went from the screen with no meeting in any look: the program, slowed
    // by the sanitizers on a busy machine, caught up past the half second the meeting shows.
    int meetingsUnseen = 0;
};

// Frog mothers and tadpoles swimming away: every cell that holds a settled answer.
std::size_t settledCells(const BoardReading& reading) {
    return reading.cellsLooking(CellLook::FrogMother).size() +
           reading.cellsLooking(CellLook::SwimmingAway).size();
}

bool isEntryPair(const std::vector<int>& tadpoles) {
    return tadpoles == std::vector<int>{kEntryLeft, kEntryRight};
}

QString describe(const BoardReading& reading) {
    return QStringLiteral("\n") + reading.picture();
}

} // namespace

class DemoGameTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY2(window_.start(), "the game's window did not appear"); }

    // Before the first game the pond fills the board.
    void pondBeforeTheFirstGame() { QVERIFY(showsThePond(window_.board())); }

    // A second child is added from the parents' menu, and plays from then on.
    void addAChildFromTheMenu() {
        window_.focus();
        // The Start menu opened from the keyboard; Left goes round to the parents' menu, whose
        // fourth item opens the children's menu: the one name, then "添加孩子…".
        window_.keys({QStringLiteral("alt")});
        QThread::msleep(200);
        window_.keys({QStringLiteral("Return"), QStringLiteral("Left")});
        QThread::msleep(300);
        window_.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("Right")});
        QThread::msleep(300);
        window_.keys({QStringLiteral("Down"), QStringLiteral("Return")});
        const QString dialog = GameWindow::findWindow(QStringLiteral("^添加孩子$"), 10);
        QVERIFY2(!dialog.isEmpty(), "the dialog for a child's name did not open");
        runCommand(QStringLiteral("xdotool"),
                   {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        window_.keys({QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("n"),
                      QStringLiteral("Return")});
        QTRY_VERIFY_WITH_TIMEOUT(!GameWindow::isShown(QStringLiteral("^添加孩子$")), 5000);
    }

    // Games are played until a meeting has been seen (the answers are drawn at random); each
    // one must end with the sweep and the leaderboard.
    void playDemonstrationGames() {
        Seen seen;
        for (int game = 0; game < 3 && !seen.meeting; ++game) {
            playOneGame(seen);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QVERIFY(seen.settledLandings > 0);
        QVERIFY2(seen.meeting, "no meeting in three games");
        QVERIFY2(seen.partialSweep, "the end sweep was never seen under way");
        QVERIFY(!QDir(window_.listFolder()).entryList({QStringLiteral("tevo1.tmp")}).isEmpty());
        landingsSeen_ = seen.settledLandings;
        gamesPlayed_ = seen.games;
        meetingsUnseen_ = seen.meetingsUnseen;
    }

    // The games just played are in the practice record, and the parents' menu opens the report
    // over it, showing the facts met in their colour.
    void practiceReportShowsTheGamesPlayed() {
        QVERIFY(landingsSeen_ > 0);
        pondwise::PracticeStore store(window_.practiceRecord().toStdString());
        QVERIFY2(store.open(), store.problem().c_str());
        QCOMPARE(store.gameCount(), gamesPlayed_);
        // Every game is the child's added before them; the first child's report has none.
        const std::vector<pondwise::Child> children = store.children();
        QCOMPARE(children.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(children[1].name), QStringLiteral("Ann"));
        QCOMPARE(store.gameCount(children[1].id), gamesPlayed_);
        QCOMPARE(store.gameCount(children[0].id), 0);
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(pondwise::LoadPracticeReport(store, 1, 0, INT64_MAX, now, children[1].id).anyGame);
        QVERIFY(!pondwise::LoadPracticeReport(store, 1, 0, INT64_MAX, now, children[0].id).anyGame);
        int landings = 0;
        int met = 0;
        store.forEachLanding([&](const pondwise::StoredLanding& l) {
            QCOMPARE(l.problemSet, 1);
            ++landings;
            met += l.outcome == pondwise::FactOutcome::Met ? 1 : 0;
        });
        // Two tadpoles for each landing seen on the screen, and more that landed unwatched.
        QVERIFY2(landings >= 2 * landingsSeen_, qPrintable(QString::number(landings)));
        QVERIFY(met > 0);
        // A pair that left the screen unwatched met: at least one of its tadpoles is recorded so.
        QVERIFY2(met >= meetingsUnseen_, qPrintable(QString::number(meetingsUnseen_)));

        window_.focus();
        // The Start menu opened from the keyboard; Left goes round to the parents' menu.
        window_.keys({QStringLiteral("alt")});
        QThread::msleep(200);
        window_.keys({QStringLiteral("Return"), QStringLiteral("Left")});
        QThread::msleep(300);
        window_.keys({QStringLiteral("Return")});
        const QString report = GameWindow::findWindow(QStringLiteral("^练习报告$"), 10);
        QVERIFY2(!report.isEmpty(), "the practice report did not open");
        QThread::msleep(500);
        const QRect area = GameWindow::clientRect(report);
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                .toImage();
        // A fact met shows as known, due or weak, each in a colour of its own. The legend's
        // three small swatches have those colours too: a cell of the grid is several times more.
        const std::array<QColor, 3> metColours{QColor(190, 226, 180), QColor(178, 208, 246),
                                               QColor(248, 210, 140)};
        int metPixels = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) {
                metPixels += std::find(metColours.begin(), metColours.end(),
                                       shot.pixelColor(x, y)) != metColours.end()
                                 ? 1
                                 : 0;
            }
        }
        QVERIFY2(metPixels > 250, qPrintable(QString::number(metPixels)));
    }

  private:
    int landingsSeen_ = 0;
    int gamesPlayed_ = 0;
    int meetingsUnseen_ = 0;

    BoardReading read() const { return readBoard(window_.board()); }

    // A read that notes tadpoles swimming away: a meeting, shown for half a second.
    BoardReading readNoting() const {
        BoardReading reading = read();
        swimmingSeen_ = swimmingSeen_ || !reading.cellsLooking(CellLook::SwimmingAway).empty();
        return reading;
    }
    // Since the last Down key of a pair: whether any read showed a meeting.
    mutable bool swimmingSeen_ = false;

    // Keys reach a slow build (the sanitizers', on a busy machine) late. The board is read until
    // it has changed from `before` (a shift against a wall changes nothing, so this wait is
    // bounded), then until it holds still, or until the end sweep is seen under way, which never
    // holds still.
    BoardReading pressAndRead(const QStringList& keys, const BoardReading& before) const {
        window_.keys(keys);
        QElapsedTimer clock;
        clock.start();
        BoardReading last;
        do {
            QThread::msleep(kSettleMs);
            last = readNoting();
        } while (last.picture() == before.picture() && clock.elapsed() < kChangeWithinMs);
        clock.restart();
        while (clock.elapsed() < kStillWithinMs && last.blankPrefix() < 6) {
            QThread::msleep(kSettleMs);
            BoardReading now = readNoting();
            if (now.picture() == last.picture()) {
                return now;
            }
            last = now;
        }
        return last;
    }

    void playOneGame(Seen& seen) {
        ++seen.games;
        window_.chooseDemonstration();
        BoardReading reading;
        QElapsedTimer clock;
        clock.start();
        do {
            QThread::msleep(50);
            reading = read();
        } while (!isEntryPair(reading.cellsLooking(CellLook::Tadpole)) && clock.elapsed() < 3000);
        // A fresh game: the pair at the entry cells over an empty board.
        QVERIFY2(isEntryPair(reading.cellsLooking(CellLook::Tadpole)),
                 qPrintable(describe(reading)));
        QCOMPARE(reading.cellsLooking(CellLook::Empty).size(), std::size_t{58});

        clock.restart();
        for (int pair = 0; clock.elapsed() < 120000; ++pair) {
            if (playOnePair(pair, reading, seen)) {
                break;
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(window_.leaderboardIsOpen(), 5000);
        window_.moveLeaderboardAside();
        QThread::msleep(200);
        const BoardReading after = read();
        QVERIFY2(after.blankPrefix() == 60, qPrintable(describe(after)));
    }

    // Shifts the pair, then drops it row by row, checking each step on the screen. True once the
    // game has ended.
    bool playOnePair(int pair, BoardReading& reading, Seen& seen) {
        const int shift = kShifts[static_cast<std::size_t>(pair) % kShifts.size()];
        const std::vector<int> expected = shiftedOnScreen(reading, shift);
        if (shift != 0) {
            // One key at a time, each seen on the screen before the next.
            const QString key = shift < 0 ? QStringLiteral("Left") : QStringLiteral("Right");
            for (int i = 0; i < std::abs(shift); ++i) {
                reading = pressAndRead({key}, reading);
            }
            const auto tadpoles = reading.cellsLooking(CellLook::Tadpole);
            if (tadpoles.size() == 2 && expected.size() == 2 &&
                tadpoles[0] / 6 == expected[0] / 6) {
                // The pair moves along its row as far as the board lets it.
                [&] { QCOMPARE(tadpoles, expected); }();
            }
        }
        QElapsedTimer sinceLastRead;
        sinceLastRead.start();
        for (int press = 0; press < 12; ++press) {
            const std::vector<int> before = reading.cellsLooking(CellLook::Tadpole);
            const std::size_t settledBefore = settledCells(reading);
            const qint64 gap = sinceLastRead.restart();
            swimmingSeen_ = false;
            reading = pressAndRead({QStringLiteral("Down")}, reading);
            seen.meeting = seen.meeting || !reading.cellsLooking(CellLook::SwimmingAway).empty();
            if (reading.blankPrefix() >= 6) {
                watchTheSweep(reading, seen);
                return true;
            }
            const std::vector<int> now = reading.cellsLooking(CellLook::Tadpole);
            if (before.size() == 2 && isEntryPair(now) && !isEntryPair(before) && gap < 400) {
                // The pair has landed: frog mothers (or tadpoles swimming away) where it was, or a
                // row lower where the tick came between the last look and the key.
                const auto settled = [&](int cell) {
                    const CellLook look =
                        cell < 60 ? reading.cells[static_cast<std::size_t>(cell)] : CellLook::Empty;
                    return look == CellLook::FrogMother || look == CellLook::SwimmingAway;
                };
                const bool where = settled(before[0]) && settled(before[1]);
                const bool rowLower = settled(before[0] + 6) && settled(before[1] + 6);
                // On a busy machine the look that settles can come after the landing's meeting
                // has been cleared and the columns have sunk: fewer cells are settled than the
                // pair added. The meeting shows for half a second, so a look usually sees it;
                // when none did, the record must hold a meeting for it (checked after the games).
                const bool cleared = settledCells(reading) < settledBefore + 2;
                [&] { QVERIFY2(where || rowLower || cleared, qPrintable(describe(reading))); }();
                if (!where && !rowLower && !swimmingSeen_) {
                    ++seen.meetingsUnseen;
                }
                ++seen.settledLandings;
                return false;
            }
            // A pair higher up than the one before is the next pair, already ticked a row down
            // on a slow machine: the landing went unseen, and there is no fall to compare.
            const bool nextPair =
                before.size() == 2 && now.size() == 2 && now[0] / 6 < before[0] / 6;
            if (before.size() == 2 && now.size() == 2 && !isEntryPair(now) && !nextPair) {
                // Falling: the same columns, a row or two lower (the tick may have come too).
                const int drop = now[0] / 6 - before[0] / 6;
                [&] {
                    QVERIFY2(now[0] % 6 == before[0] % 6 && now[1] % 6 == before[1] % 6 &&
                                 drop >= 0 && drop <= 2 && now[1] - now[0] == before[1] - before[0],
                             qPrintable(describe(reading)));
                }();
            }
            if (QTest::currentTestFailed()) {
                return true;
            }
        }
        return window_.leaderboardIsOpen();
    }

    // Where a pair in the entry row comes to after `shift` steps, as far as empty cells allow.
    static std::vector<int> shiftedOnScreen(const BoardReading& reading, int shift) {
        std::vector<int> pair = reading.cellsLooking(CellLook::Tadpole);
        if (pair.size() != 2 || pair[1] != pair[0] + 1) {
            return pair;
        }
        const int step = shift < 0 ? -1 : 1;
        for (int i = 0; i < std::abs(shift); ++i) {
            const int target = step < 0 ? pair[0] - 1 : pair[1] + 1;
            const bool sameRow = target / 6 == pair[0] / 6 && target >= 0;
            if (!sameRow || reading.cells[static_cast<std::size_t>(target)] != CellLook::Empty) {
                break;
            }
            pair = {pair[0] + step, pair[1] + step};
        }
        return pair;
    }

    // The sweep covers the board from the top-left cell on, one cell after another.
    void watchTheSweep(BoardReading reading, Seen& seen) {
        QElapsedTimer clock;
        clock.start();
        int lastPrefix = 0;
        while (clock.elapsed() < 5000) {
            const int prefix = reading.blankPrefix();
            if (prefix < lastPrefix && window_.leaderboardIsOpen()) {
                // The sweep ended and the leaderboard opened over the board's top-left corner
                // before this read; the whole board is checked once that window is moved aside.
                return;
            }
            QVERIFY2(prefix >= lastPrefix, qPrintable(describe(reading)));
            QVERIFY(reading.cellsLooking(CellLook::Tadpole).empty() || prefix == 0);
            if (prefix == 60) {
                return;
            }
            if (prefix > 0) {
                seen.partialSweep = true;
            }
            lastPrefix = prefix;
            QThread::msleep(15);
            reading = read();
        }
        QFAIL("the sweep did not finish");
    }

    GameWindow window_;
};

int main(int argc, char** argv) {
    return runEndToEndTest<DemoGameTest>(
        argc, argv, "No X display: the end-to-end test needs one (tools/test.sh starts Xvfb).");
}

#include "DemoGameTest.moc"
