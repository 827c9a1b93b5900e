/*
 * Paints the shapes the pictures share, in whatever units the caller's painter uses, so the same
 * code serves every scale. Each drawing function sets the pens and brushes it needs, and most
 * leave them changed, so a caller must set its own again before its next shape. Shapes are layered
 * back to front: a tadpole is a tail, then a body, then a face made with the cheek, eye and smile
 * functions, then a bow. Sizes are mostly fractions of a radius or length, with lower limits on
 * some pens and glints so that small drawings stay readable.
 */
#include "Drawing.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Blends each channel in a straight line: t = 0 gives a, t = 1 gives b. A red of 176 taken 0.3 of
// the way to white becomes 176 + 79 * 0.3, about 200. Alpha is not carried over, so the result is
// opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Scenery is outlined more softly than the characters, so the eye goes to the characters.
QPen sceneryPen(double width) {
    QColor ink = kInk;
    ink.setAlpha(150);
    QPen pen(ink, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The two loops mirror each other because side flips only the x offsets. The knot comes last to
// cover the point where they meet.
void drawBow(QPainter& painter, QPointF knot, double size, const QColor& colour, double lineWidth) {
    painter.setPen(inkPen(lineWidth));
    painter.setBrush(colour);
    for (int side : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(knot);
        loop.cubicTo(knot + QPointF(side * size * 0.6, -size * 0.75),
                     knot + QPointF(side * size * 1.25, -size * 0.35),
                     knot + QPointF(side * size * 1.1, size * 0.1));
        // Ends back at the knot, which closes the loop without a closeSubpath.
        loop.cubicTo(knot + QPointF(side * size * 1.0, size * 0.55),
                     knot + QPointF(side * size * 0.5, size * 0.45), knot);
        painter.drawPath(loop);
    }
    painter.drawEllipse(knot, size * 0.3, size * 0.3);
}

} // namespace

// Render hints belong to the painter, not to the image, so each new painter needs this call before
// it draws.
void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPen inkPen(double width) {
    QPen pen(kInk, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Below a radius of 3.2 the eye is a single bead, otherwise a white with a pupil. The pupil moves
// by 0.32 of the radius and is 0.6 wide from its centre, so a look of (1, 0) brings its edge to
// 0.92 of the radius, still inside the white.
void drawEye(QPainter& painter, QPointF centre, double radius, QPointF look) {
    if (radius < 3.2) {
        // Too small for a white and a pupil to read: a shiny dark bead instead.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInk);
        const QPointF bead = centre + look * (radius * 0.15);
        painter.drawEllipse(bead, radius * 0.8, radius * 0.98);
        painter.setBrush(Qt::white);
        // The lower limit takes over below a radius of about 1.83, where 0.3 of the radius would
        // be too faint a dot.
        const double glint = std::max(0.55, radius * 0.3);
        painter.drawEllipse(bead + QPointF(-radius * 0.28, -radius * 0.38), glint, glint);
        return;
    }
    painter.setPen(inkPen(std::max(0.7, radius * 0.22)));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    const QPointF pupil = centre + look * (radius * 0.32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(pupil, radius * 0.6, radius * 0.6);
    painter.setBrush(Qt::white);
    const double glint = std::max(0.45, radius * 0.22);
    painter.drawEllipse(pupil + QPointF(-radius * 0.22, -radius * 0.24), glint, glint);
}

// The centre is the midpoint between the corners, not the middle of the curve. A quadratic curve
// reaches half way to its control point, so the mouth dips by 0.3 of its width: 1.5 for a width of
// 5.
void drawSmile(QPainter& painter, QPointF centre, double width, double lineWidth) {
    QPainterPath smile;
    smile.moveTo(centre + QPointF(-width / 2, 0));
    smile.quadTo(centre + QPointF(0, width * 0.6), centre + QPointF(width / 2, 0));
    painter.setPen(inkPen(lineWidth));
    // Without this the brush left by an earlier shape would fill the mouth.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(smile);
}

// The cheek colour is translucent and takes its final tint from what lies below, so the face has
// to be painted first.
void drawCheek(QPainter& painter, QPointF centre, double radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCheek);
    painter.drawEllipse(centre, radius, radius * 0.7);
}

void drawTadpole(QPainter& painter, const Tadpole& t) {
    const double angle = t.tailAngle * std::numbers::pi / 180;
    // With y growing downwards, 90 degrees gives (0, 1), which is down. The across vector is the
    // same direction turned a quarter, used for the tail's width and wave.
    const QPointF dir(std::cos(angle), std::sin(angle));
    const QPointF across(-dir.y(), dir.x());
    const double r = t.radius;

    // The tail: a tapering ribbon that waves once along its length.
    constexpr int kSteps = 32;
    QPolygonF left;
    QPolygonF right;
    // The tail begins inside the body, which is painted over its root. About 0.45 of the radius is
    // hidden, so tailLength is longer than what shows.
    const QPointF start = t.centre + dir * (r * 0.55);
    for (int i = 0; i <= kSteps; ++i) {
        const double s = static_cast<double>(i) / kSteps;
        // The last factor s keeps the root still and lets the swing grow towards the tip.
        const double wave = t.tailWave * r * 0.55 * std::sin(kTau * 0.9 * s) * s;
        const QPointF spine = start + dir * (s * t.tailLength) + across * wave;
        // Half the ribbon's width, from 0.45 of the radius at the root to 0.07 at the tip: 9 down
        // to 1.4 for a radius of 20.
        const double half = r * (0.45 * (1 - s) + 0.07 * s);
        left << spine + across * half;
        // Prepending makes this side run from tip to root, so left followed by right goes once
        // round the outline instead of crossing over at the tip.
        right.prepend(spine - across * half);
    }
    QPainterPath tail;
    tail.addPolygon(left + right);
    tail.closeSubpath();
    painter.setPen(inkPen(t.lineWidth));
    painter.setBrush(mix(t.body, Qt::white, 0.3));
    // Simplifying removes crossing edges where the ribbon folds over itself, so no ink lines
    // appear inside the tail.
    painter.drawPath(tail.simplified());

    painter.setBrush(t.body);
    painter.drawEllipse(t.centre, r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 110));
    painter.drawEllipse(t.centre + QPointF(-r * 0.42, -r * 0.55), r * 0.3, r * 0.17);

    // The face leans away from the tail, so the tadpole looks where it swims.
    const QPointF face = t.centre + QPointF(-dir.x() * r * 0.16, -dir.y() * r * 0.08);
    drawCheek(painter, face + QPointF(-r * 0.6, r * 0.3), r * 0.17);
    drawCheek(painter, face + QPointF(r * 0.6, r * 0.3), r * 0.17);
    drawEye(painter, face + QPointF(-r * 0.34, -r * 0.14), r * 0.3, t.look);
    drawEye(painter, face + QPointF(r * 0.34, -r * 0.14), r * 0.3, t.look);
    drawSmile(painter, face + QPointF(0, r * 0.3), r * 0.42, std::max(0.8, t.lineWidth));

    if (t.bow) {
        drawBow(painter, face + QPointF(r * 0.45, -r * 0.86), r * 0.42, t.bowColour, t.lineWidth);
    }
}

void drawWaterStripes(QPainter& painter, QRectF area, double bandHeight, double amplitude,
                      double wavelength, double phase) {
    painter.save();
    // The bands overshoot the area on purpose, at the sides and with their waves, and the clip
    // trims them. The restore at the end lifts it again.
    painter.setClipRect(area);
    painter.fillRect(area, kWaterLight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWaterDark);
    // The band number shifts the phase, so neighbouring edges do not run parallel. Edges stay
    // apart while twice the amplitude is less than bandHeight.
    auto edge = [&](int band, double x) {
        return area.top() + band * bandHeight +
               amplitude * std::sin(kTau * x / wavelength + phase + band * 1.7);
    };
    // The extra band catches crests that rise into the area from below its bottom edge. For a
    // height of 470 and bands of 34 this is 14 + 1 = 15.
    const int bands = static_cast<int>(std::ceil(area.height() / bandHeight)) + 1;
    // One point of each wave for every pixel across, however finely the picture is drawn.
    const double perUnit = painter.device()->devicePixelRatio();
    const int points = static_cast<int>((area.width() + 4) * perUnit);
    auto across = [&](int i) { return area.left() - 2 + i / perUnit; };
    for (int band = 0; band <= bands; band += 2) {
        QPolygonF shape;
        for (int i = 0; i <= points; ++i) {
            shape << QPointF(across(i), edge(band, across(i)));
        }
        // Returns from right to left along the lower edge, closing the band into one shape.
        for (int i = points; i >= 0; --i) {
            shape << QPointF(across(i), edge(band + 1, across(i)));
        }
        painter.drawPolygon(shape);
    }
    painter.restore();
}

void drawWeed(QPainter& painter, const Weed& weed) {
    const QPointF top = weed.base + QPointF(weed.sway, -weed.height);
    QPainterPath stem(weed.base);
    stem.cubicTo(weed.base + QPointF(weed.sway * 0.9, -weed.height * 0.33),
                 weed.base + QPointF(-weed.sway * 0.5, -weed.height * 0.66), top);
    painter.setBrush(Qt::NoBrush);
    // The stem is stroked twice, and the wider ink below shows as an outline 0.6 wide on either
    // side.
    painter.setPen(sceneryPen(weed.stemWidth + 1.2));
    painter.drawPath(stem);
    QPen stemPen(QColor(92, 128, 48), weed.stemWidth);
    stemPen.setCapStyle(Qt::RoundCap);
    painter.setPen(stemPen);
    painter.drawPath(stem);

    // Draws leaves + 1 leaves: the side ones alternate up the stem and the last sits on the tip.
    // With 6 leaves the side ones run from 0.14 to about 0.81 of the stem. With 0 only the tip
    // leaf is drawn and the division is never reached.
    for (int i = 0; i <= weed.leaves; ++i) {
        const bool last = i == weed.leaves;
        const double at = last ? 1.0 : 0.14 + 0.8 * i / weed.leaves;
        const QPointF stalk = stem.pointAtPercent(at);
        const double along = stem.angleAtPercent(at); // degrees, counter-clockwise
        const double side = last ? 0 : (i % 2 == 0 ? 1 : -1);
        const double leafAngle = along + side * 48;
        const double length = weed.leafLength * (last ? 0.9 : 1.0 - 0.25 * at);
        painter.save();
        painter.translate(stalk);
        // The path's angle runs counter-clockwise but the painter turns clockwise, hence the
        // minus. The leaf can then be drawn simply along the x axis from its stalk.
        painter.rotate(-leafAngle);
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.cubicTo(length * 0.3, -length * 0.3, length * 0.8, -length * 0.22, length, 0);
        leaf.cubicTo(length * 0.8, length * 0.22, length * 0.3, length * 0.3, 0, 0);
        painter.setPen(sceneryPen(std::max(0.7, weed.stemWidth * 0.5)));
        painter.setBrush(weed.leafColours[i % 2]);
        painter.drawPath(leaf);
        painter.setPen(QPen(QColor(255, 255, 255, 90), std::max(0.6, weed.stemWidth * 0.35)));
        painter.drawLine(QPointF(length * 0.15, 0), QPointF(length * 0.75, 0));
        painter.restore();
    }
}

void drawBubble(QPainter& painter, QPointF centre, double radius) {
    // The rim is at least 0.7 wide: a radius of 5 gives 1.1, while 2.5 would give only 0.55.
    painter.setPen(QPen(QColor(255, 255, 255, 210), std::max(0.7, radius * 0.22)));
    painter.setBrush(QColor(255, 255, 255, 50));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(centre + QPointF(-radius * 0.35, -radius * 0.35), radius * 0.25,
                        radius * 0.25);
}

} // namespace assetgen
