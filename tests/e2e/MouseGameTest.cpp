// A whole game played with the mouse alone, as on a touch screen whose taps come as clicks:
// the demonstration chosen from the menu by clicks, each pair shifted by clicks beside it,
// turned by a double click on it and dropped by a drag down the board, until the game ends and
// the leaderboard opens. No key is pressed.
#include "BoardReading.h"
#include "EndToEndMain.h"
#include "GameWindow.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

namespace {

std::vector<int> pairCells(const BoardReading& reading) {
    return reading.cellsLooking(CellLook::Tadpole);
}

// The column of the pair's left (or only) tadpole; -1 while no pair shows.
int pairColumn(const BoardReading& reading) {
    const std::vector<int> tadpoles = pairCells(reading);
    return tadpoles.size() == 2 ? std::min(tadpoles[0] % 6, tadpoles[1] % 6) : -1;
}

void xdotool(const QStringList& arguments) {
    runCommand(QStringLiteral("xdotool"), arguments);
}

QString number(int n) {
    return QString::number(n);
}

} // namespace

class MouseGameTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(window_.start(), "the game's window did not appear");
        const QRect client = GameWindow::clientRect(window_.window());
        menuBar_ = QRect(client.topLeft(), QSize(client.width(), client.height() - 500));
        board_ = QRect(client.left(), menuBar_.bottom() + 1, 426, 500);
    }

    void aWholeGameWithTheMouseAlone() {
        // The Start menu's title, then its first item, the demonstration.
        click(menuBar_.topLeft() + QPoint(20, menuBar_.height() / 2));
        QThread::msleep(400);
        click(menuBar_.bottomLeft() + QPoint(30, 14));
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 2, 3000);

        // A double click on the pair turns it twice: it stands across columns 1 and 2 then.
        xdotool({QStringLiteral("mousemove"), number(board_.left() + 2 * 71 + 35),
                 number(board_.top() + 40 + 22), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
        QTRY_COMPARE_WITH_TIMEOUT(pairColumn(read()), 1, 2000);
        QCOMPARE(pairCells(read())[1] - pairCells(read())[0], 1);

        // Then each pair to a column of its own, by clicks beside it, and down with a drag.
        constexpr std::array<int, 6> kColumns{0, 5, 1, 4, 2, 3};
        int pairs = 0;
        // Pairs seen in the column the clicks took them to; a full column may stop one.
        int steered = 0;
        QElapsedTimer clock;
        clock.start();
        while (!window_.leaderboardIsOpen() && clock.elapsed() < 150000) {
            const BoardReading reading = read();
            const int column = pairColumn(reading);
            if (column < 0) {
                QThread::msleep(50);
                continue;
            }
            const int target = kColumns[static_cast<std::size_t>(pairs) % kColumns.size()];
            const int row = pairCells(reading)[0] / 6;
            const QPoint besideThePair(column > target ? 10 : 416, 40 + row * 46 + 22);
            for (int shift = 0; shift < std::abs(column - target); ++shift) {
                click(board_.topLeft() + besideThePair, 60);
            }
            steered += pairColumn(read()) == target ? 1 : 0;
            drag(board_.left() + 35 + target * 71);
            ++pairs;
            QThread::msleep(200);
        }
        QVERIFY2(window_.leaderboardIsOpen(),
                 qPrintable(QStringLiteral("no end after %1 pairs").arg(pairs)));
        qInfo("%d pairs placed by the mouse alone, %d of them seen where the clicks took them",
              pairs, steered);
        QVERIFY2(steered >= pairs / 2, "the clicks did not steer the pairs");
    }

  private:
    BoardReading read() const { return readBoard(window_.board()); }

    static void click(QPoint at, int settleMs = 300) {
        xdotool({QStringLiteral("mousemove"), number(at.x()), number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(static_cast<unsigned long>(settleMs));
    }

    // A drag from the top of the board to its bottom, a little at a time, in column `x`.
    void drag(int x) const {
        QStringList steps{QStringLiteral("mousemove"), number(x), number(board_.top() + 45),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int y = board_.top() + 60; y <= board_.bottom(); y += 20) {
            steps << QStringLiteral("mousemove") << number(x) << number(y)
                  << QStringLiteral("sleep") << QStringLiteral("0.02");
        }
        steps << QStringLiteral("mouseup") << QStringLiteral("1");
        xdotool(steps);
    }

    GameWindow window_;
    QRect menuBar_;
    QRect board_;
};

int main(int argc, char** argv) {
    return runEndToEndTest<MouseGameTest>(
        argc, argv, "No X display: the mouse game runs under tests/e2e/with_desktop.sh.");
}

#include "MouseGameTest.moc"
