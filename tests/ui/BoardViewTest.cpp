// The board view paints the rules' display model: every element in its designed place, with its
// own picture, whatever the pixel density of the screen.
#include "BoardView.h"

#include "DisplayModel.h"
#include "Fonts.h"
#include "Layout.h"
#include "ShownBitmap.h"

#include <QFontMetrics>
#include <QImage>
#include <QtTest>

using pondwise::BoardView;
using pondwise::DisplayModel;
namespace layout = pondwise::layout;

namespace {

// A picture of the board as the screen would show it, sampled in device-independent pixels, or
// in the screen's own pixels where a picture is compared pixel for pixel.
class Shot {
  public:
    explicit Shot(const DisplayModel& model) {
        BoardView view(model);
        const QPixmap pixmap = view.grab();
        ratio_ = pixmap.devicePixelRatio();
        image_ = pixmap.toImage();
    }
    [[nodiscard]] QRgb at(int x, int y) const {
        return image_.pixel(qRound(x * ratio_), qRound(y * ratio_)) & 0xFFFFFFU;
    }
    [[nodiscard]] QRgb pixel(QPoint device) const { return image_.pixel(device) & 0xFFFFFFU; }
    [[nodiscard]] bool shows(QPoint device) const { return image_.rect().contains(device); }
    // Where a point of the layout falls among the screen's pixels.
    [[nodiscard]] QPoint device(QPoint place) const {
        return {qRound(place.x() * ratio_), qRound(place.y() * ratio_)};
    }
    [[nodiscard]] QSize size() const { return (QSizeF(image_.size()) / ratio_).toSize(); }
    [[nodiscard]] qreal ratio() const { return ratio_; }

  private:
    QImage image_;
    qreal ratio_ = 1;
};

constexpr QRgb kGreen = layout::kMainBackground & 0xFFFFFFU;

bool isRed(QRgb pixel) {
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// Compares the part of a picture element at `place` from `fromX` on (by default its right half,
// which no printed text reaches) with its bitmap as this screen shows it, pixel for pixel:
// at scale 2 that is the picture drawn at twice the size, not the small one enlarged. The
// window's lower edge cuts off the bottom of the pond.
void expectPicture(const Shot& shot, QPoint place, int bitmap, int fromX = 40, int step = 3) {
    const QImage picture = shownBitmap(bitmap, shot.ratio());
    const QPoint origin = shot.device(place);
    for (int y = 0; y < picture.height() && shot.shows(origin + QPoint(0, y)); y += step) {
        for (int x = qRound(fromX * shot.ratio()); x < picture.width(); x += step) {
            QCOMPARE(shot.pixel(origin + QPoint(x, y)), picture.pixel(x, y) & 0xFFFFFFU);
        }
    }
}

DisplayModel gameInProgress() {
    DisplayModel model;
    model.pond.Visible = false;
    auto& settled = model.cells[59]; // column 5, row 9
    settled = {true, pondwise::kFrogMotherBitmap, "10"};
    auto& marked = model.cells[6]; // column 0, row 1
    marked = {true, pondwise::kSwimmingAwayBitmap, "7"};
    model.tadpoles[0] = {{true, pondwise::kTadpoleBitmap, "1+6"}, true, 2, 0};
    model.tadpoles[1] = {{true, pondwise::kTadpoleBitmap, "1+8"}, true, 3, 0};
    model.preview[0] = {true, "1+1"};
    model.preview[1] = {true, "1+2"};
    model.scoreLabel.Caption = "1230";
    return model;
}

int redPixelsIn(const Shot& shot, const QRect& area) {
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            red += isRed(shot.at(x, y)) ? 1 : 0;
        }
    }
    return red;
}

} // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

  private slots:
    // The client area is the banner and the board, nothing more, at the screen's pixel density.
    void clientAreaIsBannerAndBoard() {
        const Shot shot{DisplayModel{}};
        QCOMPARE(shot.size(), QSize(426, 500));
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        QCOMPARE(shot.ratio(), scale.isEmpty() ? 1.0 : scale.toDouble());
    }

    // Before the first game: the banner's gradient with the score "0", and the pond under it.
    void pondAndBannerBeforeTheFirstGame() {
        const Shot shot{DisplayModel{}};
        expectPicture(shot, layout::kPondPlace, pondwise::kPondBitmap, 0, 17);
        QCOMPARE(shot.at(425, 300), kGreen); // the pond is one pixel narrower than the board
        // The banner shows the top of its picture, at the screen's own pixels.
        const QImage banner = shownBitmap(pondwise::kBannerBitmap, shot.ratio());
        for (int y : {0, 5, 20, 39}) {
            const int row = qRound(y * shot.ratio());
            for (int x = 0; x < qRound(320 * shot.ratio()); x += 11) {
                QCOMPARE(shot.pixel({x, row}), banner.pixel(x, row) & 0xFFFFFFU);
            }
        }
        QCOMPARE(shot.at(321, 6), qRgb(255, 255, 255) & 0xFFFFFFU);
        QVERIFY(redPixelsIn(shot, {380, 5, 20, 27}) > 5); // "0" at the label's right end
        QCOMPARE(redPixelsIn(shot, {320, 5, 50, 27}), 0);
    }

    // Settled cells, a cell swimming away and the falling pair, each at the pixels of its cell.
    void cellsAndTheFallingPairInTheirPlaces() {
        const Shot shot{gameInProgress()};
        expectPicture(shot, {355, 454}, pondwise::kFrogMotherBitmap);
        expectPicture(shot, {0, 86}, pondwise::kSwimmingAwayBitmap);
        expectPicture(shot, {142, 40}, pondwise::kTadpoleBitmap);
        expectPicture(shot, {213, 40}, pondwise::kTadpoleBitmap);
        // The pond is gone, and the green shows between the cells and where none is settled.
        for (QPoint green : {QPoint(70, 100), QPoint(30, 85), QPoint(300, 300), QPoint(354, 470),
                             QPoint(400, 453)}) {
            QCOMPARE(shot.at(green.x(), green.y()), kGreen);
        }
        // The questions are printed in red on the tadpoles' white fields.
        QVERIFY(redPixelsIn(shot, {142, 40, 36, 23}) > 10);
        QVERIFY(redPixelsIn(shot, {213, 40, 36, 23}) > 10);
        QCOMPARE(redPixelsIn(shot, {0, 86, 70, 45}), 0);
    }

    // The answer is printed from the cell's top-left corner over the sign, in the window-text
    // colour.
    void answerPrintedOnTheFrogMother() {
        const Shot shot{gameInProgress()};
        const QImage frog = shownBitmap(pondwise::kFrogMotherBitmap, shot.ratio());
        const QPoint corner = shot.device({355, 454});
        int dark = 0;
        for (int y = 0; y < qRound(22 * shot.ratio()); ++y) {
            for (int x = 0; x < qRound(30 * shot.ratio()); ++x) {
                const QRgb pixel = shot.pixel(corner + QPoint(x, y));
                dark += qGray(pixel) < 60 && pixel != (frog.pixel(x, y) & 0xFFFFFFU) ? 1 : 0;
            }
        }
        QVERIFY2(dark > 15 * shot.ratio() * shot.ratio(), qPrintable(QString::number(dark)));
    }

    // The preview labels stand pink over the entry columns, cut off by the banner's lower edge.
    void previewLabelsClippedByTheBanner() {
        const Shot shot{gameInProgress()};
        const QRgb pink = layout::kPreviewBackground & 0xFFFFFFU;
        QCOMPARE(shot.at(143 + 60, 3), pink);
        QCOMPARE(shot.at(214 + 60, 39), pink);
        const QImage banner = shownBitmap(pondwise::kBannerBitmap, shot.ratio());
        for (const QPoint& place : {QPoint(143 + 60, 2), QPoint(213, 20)}) {
            QCOMPARE(shot.pixel(shot.device(place)), banner.pixel(shot.device(place)) & 0xFFFFFFU);
        }
        QVERIFY(shot.at(143 + 60, 41) != pink);
        QVERIFY(redPixelsIn(shot, {320, 5, 80, 27}) > 20);
    }

    // A carriage return in a printed text starts a new line under the first.
    void carriageReturnStartsANewLine() {
        DisplayModel oneLine = gameInProgress();
        oneLine.cells[59].Printed = "12";
        DisplayModel twoLines = oneLine;
        twoLines.cells[59].Printed = "12\r34";
        const Shot first{oneLine};
        const Shot second{twoLines};
        const int lineHeight = QFontMetrics(pondwise::fontFor(layout::kAnswerFont)).height();
        int changedBelow = 0;
        for (int y = 0; y < 45; ++y) {
            for (int x = 0; x < 70; ++x) {
                const bool same = first.at(355 + x, 454 + y) == second.at(355 + x, 454 + y);
                if (y < lineHeight - 2) {
                    QVERIFY(same);
                } else {
                    changedBelow += same ? 0 : 1;
                }
            }
        }
        QVERIFY(changedBelow > 10);
    }

    // The end sweep: blank frog mothers on every cell, the last one in the bottom-right corner.
    void blankFrogMothersEverywhere() {
        DisplayModel model = gameInProgress();
        model.tadpoles[0].Visible = false;
        model.tadpoles[1].Visible = false;
        for (int n = 0; n < DisplayModel::kCells; ++n) {
            auto& cell = model.cells[static_cast<std::size_t>(n)];
            cell = {true, pondwise::kFrogMotherBitmap, {}};
        }
        const Shot shot{model};
        for (int n = 0; n < DisplayModel::kCells; n += 7) {
            expectPicture(shot, {(n % 6) * 71, 40 + (n / 6) * 46}, pondwise::kFrogMotherBitmap, 0);
        }
    }
};

QTEST_MAIN(BoardViewTest)
#include "BoardViewTest.moc"
