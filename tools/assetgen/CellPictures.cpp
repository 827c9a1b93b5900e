/*
 * Paints three game cell pictures in code, each 70 by 45 units on a canvas from blankPicture. That
 * canvas carries its scale as device pixel ratio, so the coordinates stay the same at each scale:
 * scale 2 gives 140 by 90 pixels. Each function paints from back to front, and later shapes cover
 * earlier ones, so the order of the calls is part of the picture.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QPainterPath>

namespace assetgen {

namespace {

// Serves as both the pond's background and the water over the frog's feet; the two must match, or
// the water's rectangle would show.
const QColor kPondBlue(63, 187, 239);
const QColor kSignOrange(245, 183, 87);
const QColor kSignEdge(200, 124, 50);
const QColor kFrogGreen(112, 190, 72);
const QColor kFrogBelly(200, 234, 140);
const QColor kRipple(170, 226, 250);
const QColor kBoardGreen(125, 198, 34);

// Two quadratic curves meet at the centre. A curve rises half as far as its control point, so the
// wave swings 1 unit up, then 1 down. The painter's pen and brush stay changed afterwards.
void drawRipple(QPainter& painter, QPointF centre, double width) {
    QPainterPath ripple;
    ripple.moveTo(centre + QPointF(-width / 2, 0));
    ripple.quadTo(centre + QPointF(-width / 4, -2), centre);
    ripple.quadTo(centre + QPointF(width / 4, 2), centre + QPointF(width / 2, 0));
    painter.setPen(QPen(kRipple, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ripple);
}

} // namespace

QImage drawFrogMother(int scale) {
    QImage image = blankPicture(70, 45, scale);
    image.fill(kPondBlue);
    QPainter painter(&image);
    prepare(painter);

    // The sign: the answer is printed over it from the top-left corner.
    painter.setPen(QPen(kSignEdge, 1));
    painter.setBrush(kSignOrange);
    painter.drawRoundedRect(QRectF(2.5, 2.5, 22, 16), 3, 3);

    // Body and the two eye bumps are one outline.
    QPainterPath frog;
    frog.addEllipse(QPointF(48, 31), 16.5, 12.5);
    QPainterPath bumps;
    bumps.addEllipse(QPointF(41, 16.5), 6.2, 6.2);
    bumps.addEllipse(QPointF(55, 16.5), 6.2, 6.2);
    // Uniting removes the outlines inside the overlap and gives one area to fill and to clip by.
    frog = frog.united(bumps);

    // The arm that holds the sign up goes behind the body.
    QPainterPath arm(QPointF(36, 28));
    arm.quadTo(QPointF(29, 25), QPointF(26.5, 13.5));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(inkPen(5.2));
    painter.drawPath(arm);
    // The narrower green stroke leaves (5.2 - 3.2) / 2 = 1 unit of ink showing along each side.
    painter.setPen(QPen(kFrogGreen, 3.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arm);

    painter.setPen(inkPen(1.1));
    painter.setBrush(kFrogGreen);
    painter.drawPath(frog);
    painter.save();
    // The belly reaches y 46.5 but the body ends at 43.5, so the clip trims it. Without the
    // restore below, the hand, which lies outside this outline, would vanish.
    painter.setClipPath(frog);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFrogBelly);
    painter.drawEllipse(QPointF(48, 39), 10.5, 7.5);
    painter.restore();

    // The hand, in front of the sign's edge.
    painter.setPen(inkPen(1));
    painter.setBrush(kFrogGreen);
    painter.drawEllipse(QPointF(26, 12.5), 2.6, 2.6);

    drawEye(painter, QPointF(41, 16.5), 4.2, {-0.5, 0.1});
    drawEye(painter, QPointF(55, 16.5), 4.2, {-0.5, 0.1});
    drawCheek(painter, QPointF(39, 27.5), 2.6);
    drawCheek(painter, QPointF(57, 27.5), 2.6);
    drawSmile(painter, QPointF(48, 26), 11, 1.2);

    // She sits in the water: its surface crosses her feet.
    QColor water = kPondBlue;
    // Partly transparent, so the feet still show through.
    water.setAlpha(200);
    painter.setPen(Qt::NoPen);
    painter.setBrush(water);
    painter.drawRect(QRectF(29, 41, 39, 4));
    drawRipple(painter, QPointF(48, 41), 40);
    drawRipple(painter, QPointF(12, 36), 12);
    drawRipple(painter, QPointF(20, 28), 8);
    return image;
}

QImage drawFallingTadpole(int scale) {
    QImage image = blankPicture(70, 45, scale);
    image.fill(kBoardGreen);
    QPainter painter(&image);
    prepare(painter);
    painter.fillRect(QRect(0, 0, 36, 23), Qt::white);
    Tadpole tadpole{{48.5, 23}, 10, QColor(156, 100, 214), -12, 15, 0.7, 1.0, false, {}};
    tadpole.look = {-0.4, 0.3};
    drawTadpole(painter, tadpole);
    return image;
}

QImage drawSwimmingAway(int scale) {
    QImage image = blankPicture(70, 45, scale);
    QPainter painter(&image);
    prepare(painter);
    // No fill comes first, so blankPicture's white stays wherever the stripes leave gaps.
    drawWaterStripes(painter, QRectF(0, 0, 70, 45), 11, 1.6, 36, 0.8);
    drawWeed(painter, {{7, 48}, 42, 3, 10, 1.4, {QColor(150, 160, 60), QColor(246, 160, 70)}, 3});
    drawWeed(painter,
             {{63, 48}, 38, -4, 10, 1.4, {QColor(110, 170, 232), QColor(150, 160, 60)}, 3});
    Tadpole tadpole{{35, 20}, 8.5, QColor(112, 176, 246), 140, 15, 0.6, 1.0, false, {}};
    tadpole.look = {0.5, -0.4};
    drawTadpole(painter, tadpole);
    drawBubble(painter, QPointF(47, 8), 2.2);
    drawBubble(painter, QPointF(52, 3), 1.5);
    return image;
}

} // namespace assetgen
