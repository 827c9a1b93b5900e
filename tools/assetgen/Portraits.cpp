/*
 * Paints five small creatures, each on a piece cut from the banner. A portrait gets its picture
 * from onBanner, opens a painter on it and layers shapes back to front in fixed coordinates, so
 * later shapes hide the roots and seams of earlier ones. The scale matters only when the
 * background is made. The shared eye, smile and cheek functions change the pen and brush, so these
 * are set again before the next outlined shape.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QPainterPath>

namespace assetgen {

namespace {

// Each portrait stands on the banner's own gradient, as if cut out of it.
QImage onBanner(int width, int height, int scale) {
    // Copying counts in real pixels, not picture units, so the size is multiplied: a 41 x 40
    // portrait at scale 3 cuts out 123 x 120 pixels from the top left corner.
    QImage image = drawBanner(scale)
                       .copy(0, 0, width * scale, height * scale)
                       .convertToFormat(QImage::Format_RGB32);
    // This lets a painter use the portrait's own units on the larger image, so it has to be set
    // before one is opened.
    image.setDevicePixelRatio(scale);
    return image;
}

// The bend is a control point that pulls the curve towards it without lying on it. The brush is
// left as ink, so callers choose their fill again afterwards.
void drawAntenna(QPainter& painter, QPointF from, QPointF to, QPointF bend) {
    QPainterPath antenna(from);
    antenna.quadTo(bend, to);
    painter.setPen(inkPen(1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(antenna);
    painter.setBrush(kInk);
    painter.drawEllipse(to, 1.2, 1.2);
}

} // namespace

QImage drawSnail(int scale) {
    QImage image = onBanner(41, 40, scale);
    QPainter painter(&image);
    prepare(painter);
    const QColor skin(204, 226, 134);
    painter.setPen(inkPen(1));
    painter.setBrush(skin);
    QPainterPath body;
    body.addRoundedRect(QRectF(4, 28, 34, 8.5), 4.2, 4.2);
    QPainterPath head;
    head.addEllipse(QPointF(9.5, 23.5), 6.2, 6.2);
    // Uniting body and head gives one outline, with no ink line where they overlap.
    painter.drawPath(body.united(head));

    // Each stalk is an ink line with a thinner skin line over it, leaving a border of 0.7 on
    // either side. The eye then covers the upper end. Its radius of 2.6 is below the limit of 3.2,
    // so it is drawn as a dark bead.
    for (const auto& [from, to] : {std::pair{QPointF(7, 19), QPointF(5, 10.5)},
                                   std::pair{QPointF(11.5, 18.5), QPointF(13, 10)}}) {
        painter.setPen(inkPen(2.6));
        painter.drawLine(from, to);
        painter.setPen(QPen(skin, 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, to);
        drawEye(painter, to, 2.6, {0.3, 0.3});
    }
    drawSmile(painter, QPointF(9.5, 25.5), 4.6, 0.9);
    drawCheek(painter, QPointF(13.8, 25), 1.5);

    // The shell comes after the body so that it sits on the snail's back.
    painter.setPen(inkPen(1));
    painter.setBrush(QColor(240, 164, 92));
    painter.drawEllipse(QPointF(26, 19.5), 11.5, 11.5);
    QPainterPath spiral;
    // Starts at the shell's centre and winds outwards, ending about 8 from it, inside the rim at
    // 11.5.
    spiral.moveTo(26, 19.5);
    spiral.cubicTo(28.5, 17, 31, 21, 28, 23.5);
    spiral.cubicTo(24, 26.5, 19.5, 22, 21, 17.5);
    spiral.cubicTo(23, 12, 32, 11.5, 34, 18);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(spiral);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 110));
    painter.drawEllipse(QPointF(21.5, 12.5), 3, 1.6);
    return image;
}

QImage drawBee(int scale) {
    QImage image = onBanner(34, 41, scale);
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(inkPen(1));
    painter.setBrush(QColor(176, 214, 252));
    // Moving to the wing's centre before turning makes each wing tilt about itself, and side
    // mirrors both steps. The wings come first so that the body and head overlap their inner
    // edges.
    for (int side : {-1, 1}) {
        painter.save();
        painter.translate(17 + side * 9.5, 19);
        painter.rotate(side * 28);
        painter.drawEllipse(QPointF(0, 0), 6, 8.5);
        painter.restore();
    }
    QPainterPath body;
    body.addEllipse(QPointF(17, 28.5), 9, 9.5);
    painter.setBrush(QColor(252, 212, 72));
    painter.drawPath(body);
    painter.save();
    // The stripes are plain rectangles from x = 6 to 28, wider than the body at 8 to 26, and the
    // clip gives them its curve. Restoring afterwards is needed, or the sting, which reaches below
    // the body, would be cut off.
    painter.setClipPath(body);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(84, 70, 80));
    painter.drawRect(QRectF(6, 26, 22, 3.2));
    painter.drawRect(QRectF(6, 32.5, 22, 3.2));
    painter.restore();
    painter.setPen(inkPen(1));
    painter.setBrush(QColor(84, 70, 80));
    // The path stays open, so ink follows only the two sloping sides, while the brush still fills
    // the triangle.
    QPainterPath sting(QPointF(15.2, 37.5));
    sting.lineTo(17, 40.3);
    sting.lineTo(18.8, 37.5);
    painter.drawPath(sting);

    // The antennae are drawn before the head, which covers their lower ends.
    drawAntenna(painter, QPointF(14.5, 6), QPointF(10.5, 1.6), QPointF(13, 2.5));
    drawAntenna(painter, QPointF(19.5, 6), QPointF(23.5, 1.6), QPointF(21, 2.5));
    painter.setPen(inkPen(1));
    painter.setBrush(QColor(252, 212, 72));
    painter.drawEllipse(QPointF(17, 12.5), 7.5, 7);
    drawEye(painter, QPointF(14, 11.5), 2.3);
    drawEye(painter, QPointF(20, 11.5), 2.3);
    drawCheek(painter, QPointF(11.8, 15), 1.5);
    drawCheek(painter, QPointF(22.2, 15), 1.5);
    drawSmile(painter, QPointF(17, 15.2), 4, 0.9);
    return image;
}

QImage drawButterfly(int scale) {
    QImage image = onBanner(39, 40, scale);
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(inkPen(1));
    // Each pass paints an upper wing and its spot, then the lower wing over it with its own spot.
    for (int side : {-1, 1}) {
        painter.save();
        painter.translate(19.5 + side * 9, 15.5);
        painter.rotate(side * 22);
        painter.setBrush(QColor(248, 156, 198));
        painter.drawEllipse(QPointF(0, 0), 8, 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 226, 238));
        painter.drawEllipse(QPointF(side * 1.5, -1.5), 3, 3.6);
        painter.restore();
        painter.setPen(inkPen(1));
        painter.setBrush(QColor(152, 212, 112));
        painter.drawEllipse(QPointF(19.5 + side * 8, 30), 6.8, 6.8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 246, 190));
        painter.drawEllipse(QPointF(19.5 + side * 8.5, 31), 2.2, 2.2);
        // The spot left no pen. Ink is needed again for the other side's upper wing and, after the
        // last pass, for the body.
        painter.setPen(inkPen(1));
    }
    painter.setBrush(QColor(150, 112, 164));
    painter.drawRoundedRect(QRectF(17.6, 14, 3.8, 22), 1.9, 1.9);
    drawAntenna(painter, QPointF(17.5, 5), QPointF(13.5, 0.9), QPointF(16, 1.5));
    drawAntenna(painter, QPointF(21.5, 5), QPointF(25.5, 0.9), QPointF(23, 1.5));
    painter.setPen(inkPen(1));
    painter.setBrush(QColor(255, 224, 196));
    painter.drawEllipse(QPointF(19.5, 10), 5.8, 5.5);
    drawEye(painter, QPointF(17.3, 9.5), 1.9);
    drawEye(painter, QPointF(21.7, 9.5), 1.9);
    drawSmile(painter, QPointF(19.5, 12.4), 3.2, 0.9);
    return image;
}

QImage drawChick(int scale) {
    QImage image = onBanner(32, 40, scale);
    QPainter painter(&image);
    prepare(painter);
    const QColor orange(245, 140, 44);
    painter.setPen(QPen(orange, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The legs start at y = 35, inside the body, which is painted later and reaches down to 36.5,
    // so their tops are hidden.
    for (double x : {12.5, 19.5}) {
        painter.drawLine(QPointF(x, 35), QPointF(x, 38.5));
        painter.drawLine(QPointF(x, 38.5), QPointF(x - 2.2, 39.3));
        painter.drawLine(QPointF(x, 38.5), QPointF(x + 2.2, 39.3));
    }
    QPainterPath chick;
    chick.addEllipse(QPointF(16, 27), 12, 9.5);
    QPainterPath head;
    head.addEllipse(QPointF(16, 14), 9, 8.5);
    // Joined into one shape so that no line crosses the neck.
    chick = chick.united(head);
    QPainterPath tuft(QPointF(15, 6));
    tuft.cubicTo(13, 2.5, 16.5, 1, 16.5, 4);
    tuft.cubicTo(18, 1.5, 21, 3, 18.2, 6.2);
    painter.setPen(inkPen(1));
    painter.setBrush(QColor(255, 220, 84));
    // The tuft is an open path whose ends lie just inside the head. Painting the chick over it
    // hides the gap.
    painter.drawPath(tuft);
    painter.drawPath(chick);
    painter.setBrush(QColor(244, 192, 62));
    QPainterPath wing(QPointF(7, 23.5));
    wing.cubicTo(2.5, 25.5, 3.5, 32, 10, 31);
    wing.cubicTo(9.5, 28.5, 9.5, 25.5, 7, 23.5);
    painter.drawPath(wing);
    drawEye(painter, QPointF(12.6, 12.5), 2.3);
    drawEye(painter, QPointF(19.4, 12.5), 2.3);
    drawCheek(painter, QPointF(10.5, 17), 1.7);
    drawCheek(painter, QPointF(21.5, 17), 1.7);
    // A thinner line than the rest, as the beak is under 5 units wide.
    painter.setPen(inkPen(0.8));
    painter.setBrush(orange);
    QPainterPath beak(QPointF(13.6, 16));
    beak.lineTo(16, 14.6);
    beak.lineTo(18.4, 16);
    beak.lineTo(16, 18.6);
    beak.closeSubpath();
    painter.drawPath(beak);
    return image;
}

QImage drawRotorCreature(int scale) {
    QImage image = onBanner(40, 40, scale);
    QPainter painter(&image);
    prepare(painter);
    const QColor green(118, 194, 92);
    const QColor rotorGreen(84, 168, 76);
    painter.setPen(inkPen(1));
    painter.setBrush(green);
    painter.drawEllipse(QPointF(20, 31), 12.5, 8.5);
    painter.drawEllipse(QPointF(8.5, 29), 2.6, 2.6);
    painter.drawEllipse(QPointF(31.5, 29), 2.6, 2.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(186, 228, 150));
    painter.drawEllipse(QPointF(20, 34), 6, 4);

    // The mast is built like the snail's stalks, ink first and a thinner colour on top. The rotor
    // then covers its upper end and the head its lower one.
    painter.setPen(inkPen(2.6));
    painter.drawLine(QPointF(20, 10), QPointF(20, 5));
    painter.setPen(QPen(rotorGreen, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 10), QPointF(20, 5));
    painter.setPen(inkPen(1));
    painter.setBrush(rotorGreen);
    // A wide, flat ellipse, 30 by 4.8, shows the rotor seen almost from the side, with a small
    // round hub at its centre.
    painter.drawEllipse(QPointF(20, 4), 15, 2.4);
    painter.drawEllipse(QPointF(20, 4), 2.4, 2.4);

    painter.setBrush(QColor(255, 220, 100));
    painter.drawEllipse(QPointF(20, 18.5), 9, 8.5);
    drawEye(painter, QPointF(16.8, 17), 2.5);
    drawEye(painter, QPointF(23.2, 17), 2.5);
    drawCheek(painter, QPointF(14, 21.5), 1.7);
    drawCheek(painter, QPointF(26, 21.5), 1.7);
    drawSmile(painter, QPointF(20, 21.5), 5, 1);
    return image;
}

} // namespace assetgen
