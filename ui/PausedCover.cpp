/*
 * Paints a whole pause screen inside the rectangle it is given, back to front, since each layer
 * covers the one before: gradient, ripples, lily pads, sign, pause mark, text. Nearly every place
 * and size is a fraction of that rectangle, so the picture follows the board's size. The helpers
 * change the painter's pen and brush freely; paintPausedCover saves its state first and restores
 * it last.
 */
#include "PausedCover.h"

#include "Layout.h"

#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pondwise {

namespace {

// Calm, dim colours: nothing on the cover should call for a look the way the game does.
constexpr QRgb kSkyTop = qRgb(58, 92, 122);
constexpr QRgb kWaterBottom = qRgb(104, 150, 160);
// The last number is the alpha. QColor's plain QRgb constructor ignores it, so this colour and
// kSign go through QColor::fromRgba.
constexpr QRgb kRipple = qRgba(255, 255, 255, 46);
constexpr QRgb kLilyPad = qRgb(86, 132, 86);
constexpr QRgb kLilyPadRim = qRgb(64, 106, 66);
constexpr QRgb kSign = qRgba(250, 248, 236, 235);
constexpr QRgb kSignText = qRgb(58, 92, 122);

// A lily pad: a round leaf with the notch every pad has, seen a little from the side.
void paintLilyPad(QPainter& painter, QPointF centre, qreal width, qreal notchAngle) {
    const QRectF leaf(centre.x() - width / 2, centre.y() - width / 5, width, width * 2 / 5);
    QPainterPath pad;
    pad.moveTo(centre);
    // A sweep of 336 degrees leaves a 24-degree notch centred on notchAngle: for 60 the arc runs
    // from 72 round to 48. Starting at the centre and closing there cuts the notch as a wedge.
    pad.arcTo(leaf, notchAngle + 12, 336);
    pad.closeSubpath();
    painter.setPen(QPen(QColor(kLilyPadRim), 1.5));
    painter.setBrush(QColor(kLilyPad));
    painter.drawPath(pad);
}

void paintRipples(QPainter& painter, QPointF centre, qreal width) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(kRipple), 1.5));
    for (int ring = 1; ring <= 3; ++ring) {
        const qreal w = width * ring / 3;
        painter.drawEllipse(centre, w / 2, w / 7);
    }
}

// Points, not a share of the board: the text keeps its size when the shapes scale.
QFont signFont(qreal pointSize, bool bold) {
    QFont font(QString::fromUtf8(layout::kFallbackFace));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

void paintPausedCover(QPainter& painter, const QRect& board) {
    painter.save();
    painter.setClipRect(board);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient water(board.topLeft(), board.bottomLeft());
    water.setColorAt(0, QColor(kSkyTop));
    water.setColorAt(1, QColor(kWaterBottom));
    painter.fillRect(board, water);

    const QPointF origin = board.topLeft();
    const qreal w = board.width();
    const qreal h = board.height();
    paintRipples(painter, origin + QPointF(w * 0.22, h * 0.16), w * 0.3);
    paintRipples(painter, origin + QPointF(w * 0.8, h * 0.84), w * 0.34);
    paintLilyPad(painter, origin + QPointF(w * 0.16, h * 0.82), w * 0.22, 60);
    paintLilyPad(painter, origin + QPointF(w * 0.34, h * 0.9), w * 0.12, 200);
    paintLilyPad(painter, origin + QPointF(w * 0.84, h * 0.14), w * 0.16, 300);

    // The sign in the middle: the pause mark, then what it means and how to go on.
    const QRectF sign(origin.x() + w * 0.14, origin.y() + h * 0.3, w * 0.72, h * 0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kSign));
    painter.drawRoundedRect(sign, 18, 18);

    const qreal barHeight = sign.height() * 0.3;
    const qreal barWidth = barHeight * 0.3;
    const QPointF mark(sign.center().x(), sign.top() + sign.height() * 0.1 + barHeight / 2);
    painter.setBrush(QColor(kSignText));
    for (const qreal side : {-1.0, 1.0}) {
        // The bar centres lie 0.9 bar widths either side of the middle, which leaves a gap of 0.8.
        const QRectF bar(mark.x() + side * barWidth * 0.9 - barWidth / 2, mark.y() - barHeight / 2,
                         barWidth, barHeight);
        painter.drawRoundedRect(bar, barWidth / 3, barWidth / 3);
    }

    // Text is drawn with the pen, which was switched off for the sign and bars.
    painter.setPen(QColor(kSignText));
    const QRectF title(sign.left(), mark.y() + barHeight / 2 + 4, sign.width(),
                       sign.height() * 0.28);
    painter.setFont(signFont(20, true));
    painter.drawText(title, Qt::AlignCenter, QCoreApplication::translate("PausedCover", "暂停"));
    // Takes what the title leaves: on a sign 184 high, 184 * 0.32 - 4 - 6, about 49 pixels.
    const QRectF hint(sign.left() + 8, title.bottom(), sign.width() - 16,
                      sign.bottom() - title.bottom() - 6);
    painter.setFont(signFont(10.5, false));
    painter.drawText(hint, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QCoreApplication::translate("PausedCover", "按 P 键或点一下，接着玩"));
    painter.restore();
}

} // namespace pondwise
