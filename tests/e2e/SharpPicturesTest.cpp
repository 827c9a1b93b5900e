// The real program on a sharper screen: at a scale factor of 2 every picture on the board is,
// pixel for pixel, the one drawn at twice the size; at 1.5 that one scaled down to the screen's
// pixels; at 1 the pictures of old. Never the small picture enlarged into blocks or smudged.
#include "BoardReading.h"
#include "DisplayModel.h"
#include "EndToEndMain.h"
#include "GameWindow.h"
#include "ShownBitmap.h"

#include <QThread>
#include <QtTest>

namespace {

// Printed texts start at a cell's top-left corner; this part of a cell never carries any.
constexpr int kPictureOnlyFromX = 40;
constexpr int kEntryLeft = 2;
constexpr int kEntryRight = 3;
constexpr int kBottomLeft = 9 * 6 + kEntryLeft;
constexpr int kBottomRight = 9 * 6 + kEntryRight;

QPoint onScreen(QPoint place, double ratio) {
    return {qRound(place.x() * ratio), qRound(place.y() * ratio)};
}

// How many of the sampled pixels of cell n's picture-only part differ from the bitmap as the
// screen should show it.
int differencesInCell(const QImage& board, int n, int bitmap, double ratio) {
    const QImage picture = shownBitmap(bitmap, ratio);
    const QPoint corner = onScreen(cellCorner(n), ratio);
    int differ = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = qRound(kPictureOnlyFromX * ratio); x < picture.width(); x += 2) {
            differ += (board.pixel(corner + QPoint(x, y)) & 0xFFFFFFU) !=
                              (picture.pixel(x, y) & 0xFFFFFFU)
                          ? 1
                          : 0;
        }
    }
    return differ;
}

// The cells, in scan order, whose picture-only part is exactly the bitmap.
std::vector<int> cellsShowing(const QImage& board, int bitmap, double ratio) {
    std::vector<int> found;
    for (int n = 0; n < 60; ++n) {
        if (differencesInCell(board, n, bitmap, ratio) == 0) {
            found.push_back(n);
        }
    }
    return found;
}

} // namespace

class SharpPicturesTest : public QObject {
    Q_OBJECT

  private slots:
    void boardAtEachScale_data() {
        QTest::addColumn<QString>("factor");
        QTest::newRow("1") << QStringLiteral("1");
        QTest::newRow("1.5") << QStringLiteral("1.5");
        QTest::newRow("2") << QStringLiteral("2");
    }

    // The pond before the first game, the falling pair at the entry, and the frog mothers it
    // leaves at the bottom, each compared with the pictures for the screen.
    void boardAtEachScale() {
        QFETCH(QString, factor);
        const double ratio = factor.toDouble();
        GameWindow window;
        window.setScaleFactor(factor);
        QVERIFY2(window.start(), "the game's window did not appear");
        QCOMPARE(window.board().size(), QSize(qRound(426 * ratio), qRound(500 * ratio)));

        // The pond: sampled over the part of it the window shows.
        const QImage pond = shownBitmap(pondwise::kPondBitmap, ratio);
        const QImage before = window.board();
        const QPoint pondCorner = onScreen({0, 40}, ratio);
        for (int y = 0; pondCorner.y() + y < before.height(); y += 7) {
            for (int x = 0; x < pond.width(); x += 5) {
                QCOMPARE(before.pixel(pondCorner + QPoint(x, y)) & 0xFFFFFFU,
                         pond.pixel(x, y) & 0xFFFFFFU);
            }
        }

        window.chooseDemonstration();
        QTRY_COMPARE_WITH_TIMEOUT(cellsShowing(window.board(), pondwise::kTadpoleBitmap, ratio),
                                  (std::vector<int>{kEntryLeft, kEntryRight}), 5000);

        // Dropped to the bottom, the pair settles as two frog mothers. On a loaded machine some
        // of the keys may come before the window has the keyboard; the pair then falls the rest
        // of the way by itself, ten rows of the demonstration's tick, seen through screenshots
        // that a loaded machine takes slowly: the wait is only a bound.
        window.focus();
        window.keys(QStringList(12, QStringLiteral("Down")));
        QTRY_VERIFY_WITH_TIMEOUT(differencesInCell(window.board(), kBottomLeft,
                                                   pondwise::kFrogMotherBitmap, ratio) == 0 &&
                                     differencesInCell(window.board(), kBottomRight,
                                                       pondwise::kFrogMotherBitmap, ratio) == 0,
                                 60000);
        // The next pair falls in the same pictures.
        QTRY_COMPARE_WITH_TIMEOUT(
            cellsShowing(window.board(), pondwise::kTadpoleBitmap, ratio).size(), std::size_t{2},
            5000);
    }
};

int main(int argc, char** argv) {
    return runEndToEndTest<SharpPicturesTest>(argc, argv, "no X display: sharp pictures skipped");
}

#include "SharpPicturesTest.moc"
