#include "BoardView.h"

#include "Fonts.h"
#include "GameState.h"
#include "Layout.h"
#include "PausedCover.h"

#include <QFontMetricsF>
#include <QPainter>

namespace pondwise {

namespace {

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Text printed on a picture starts at its top-left corner, without a background box; a
// carriage return starts the next line. It never spills outside the picture.
void printOnPicture(QPainter& painter, const QRect& picture, const std::string& text,
                    const QFont& font, QColor colour) {
    if (text.empty()) {
        return;
    }
    painter.save();
    painter.setClipRect(picture);
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font, painter.device());
    QPointF pen(picture.left(), picture.top() + metrics.ascent());
    const QStringList lines = toQString(text).remove(QLatin1Char('\n')).split(QLatin1Char('\r'));
    for (const QString& line : lines) {
        painter.drawText(pen, line);
        pen.ry() += metrics.height();
    }
    painter.restore();
}

void paintLabel(QPainter& painter, const QRect& place, const QString& caption, QRgb background,
                QRgb text, const QFont& font, Qt::Alignment alignment) {
    painter.fillRect(place, QColor(background));
    painter.setFont(font);
    painter.setPen(QColor(text));
    painter.drawText(place, alignment | Qt::AlignTop | Qt::TextWordWrap, caption);
}

} // namespace

BoardView::BoardView(const DisplayModel& model, QWidget* parent)
    : QWidget(parent), model_(model), answerFont_(fontFor(layout::kAnswerFont)),
      questionFont_(fontFor(layout::kQuestionFont)), previewFont_(fontFor(layout::kPreviewFont)),
      scoreFont_(fontFor(layout::kScoreFont)) {
    setFixedSize(layout::kMainClientSize);
    // Every pixel is painted below, the green between the cells included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window's own background, green, is the board's: the menu bar keeps the system's look.
    QPalette green = palette();
    green.setColor(QPalette::Window, QColor(layout::kMainBackground));
    setPalette(green);
}

void BoardView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));

    paintPicture(painter, model_.pond, layout::kPondPlace);
    for (std::size_t n = 0; n < model_.cells.size(); ++n) {
        const PictureElement& cell = model_.cells[n];
        if (cell.Visible) {
            const auto number = static_cast<int>(n);
            const QPoint place =
                layout::cellPlace(number % GameState::kCols, number / GameState::kCols);
            paintPicture(painter, cell, place);
            printOnPicture(painter, QRect(place, layout::kCellSize), cell.Printed, answerFont_,
                           QColor(layout::kAnswerText));
        }
    }
    for (const TadpolePicture& tadpole : model_.tadpoles) {
        if (tadpole.Visible && tadpole.placed) {
            const QPoint place = layout::cellPlace(tadpole.column, tadpole.row);
            paintPicture(painter, tadpole, place);
            printOnPicture(painter, QRect(place, layout::kCellSize), tadpole.Printed, questionFont_,
                           QColor(layout::kQuestionText));
        }
    }
    if (model_.pausedCover) {
        paintPausedCover(painter, QRect(layout::kBoardOrigin, QPoint(width() - 1, height() - 1)));
    }
    // The two spare labels at the top of the window lie under the banner and are never seen.
    paintBanner(painter);
}

void BoardView::paintPicture(QPainter& painter, const PictureElement& picture, QPoint place) {
    if (!picture.Visible) {
        return;
    }
    // A picture element takes the size of its picture; the pixmap is made for this screen's
    // pixels, so it is painted one to one.
    painter.drawPixmap(place, bitmaps_.get(picture.Bitmap, devicePixelRatioF()));
}

void BoardView::paintBanner(QPainter& painter) {
    painter.save();
    painter.setClipRect(layout::kBanner);
    // The banner keeps its own size and shows the top-left part of its picture, which is
    // cut out in the picture's own pixels.
    const QPixmap& gradient = bitmaps_.get(kBannerBitmap, devicePixelRatioF());
    const qreal pixels = gradient.devicePixelRatio();
    painter.drawPixmap(layout::kBanner.topLeft(), gradient,
                       QRectF(QPointF(layout::kBanner.topLeft()) * pixels,
                              QSizeF(layout::kBanner.size()) * pixels));
    paintPicture(painter, model_.rankPortrait, layout::kRankPortraitPlace);

    for (std::size_t i = 0; i < model_.preview.size(); ++i) {
        if (model_.preview[i].Visible) {
            paintLabel(painter, layout::kPreviewLabels[i], toQString(model_.preview[i].Caption),
                       layout::kPreviewBackground, layout::kPreviewText, previewFont_,
                       Qt::AlignLeft);
        }
    }
    if (model_.scoreLabel.Visible) {
        paintLabel(painter, layout::kScoreLabel, toQString(model_.scoreLabel.Caption),
                   layout::kScoreBackground, layout::kScoreText, scoreFont_, Qt::AlignRight);
    }
    painter.restore();
}

} // namespace pondwise
