#include "Drawing.h"
#include "Pictures.h"

#include <QPainterPath>
#include <algorithm>
#include <vector>

namespace assetgen {

namespace {

struct IconInk {
    QColor full;
    QColor sixteen;
};
// Each colour of the picture and its stand-in from the standard 16-colour palette.
const IconInk kGreen{{150, 228, 116}, {0, 255, 0}};
const IconInk kGreenEdge{{52, 128, 52}, {0, 128, 0}};
const IconInk kMagenta{{234, 70, 200}, {255, 0, 255}};
const IconInk kMagentaEdge{{136, 24, 120}, {128, 0, 128}};
const IconInk kShine{{255, 255, 255, 170}, {255, 255, 255}};

void drawBlock(QPainter& painter, QRectF box, const IconInk& fill, const IconInk& edge,
               double edgeWidth) {
    painter.setPen(QPen(edge.full, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill.full);
    painter.drawRoundedRect(box, 2.2, 2.2);
    painter.setPen(QPen(kShine.full, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(box.topLeft() + QPointF(2.2, 2), box.topRight() + QPointF(-2.4, 2));
    painter.drawLine(box.topLeft() + QPointF(2, 2.2), box.bottomLeft() + QPointF(2, -2.4));
}

QImage drawFullColour(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    prepare(painter);
    painter.scale(size / 32.0, size / 32.0);
    // Edges stay at least a pixel wide however small the icon is drawn.
    const double edgeWidth = std::max(1.0, 32.0 / size);
    drawBlock(painter, QRectF(2.5, 19.5, 12, 11), kGreen, kGreenEdge, edgeWidth);
    drawBlock(painter, QRectF(2.5, 8.5, 12, 11), kGreen, kGreenEdge, edgeWidth);

    // The falling block, turned as it tumbles down towards the stack.
    painter.save();
    painter.translate(22.5, 10.5);
    painter.rotate(24);
    drawBlock(painter, QRectF(-6, -5.5, 12, 11), kMagenta, kMagentaEdge, edgeWidth);
    painter.restore();
    painter.setPen(QPen(kMagentaEdge.full, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(28.5, 1.8), QPointF(30.6, 0.8));
    painter.drawLine(QPointF(30, 5.2), QPointF(31.2, 4.6));
    return image;
}

// Every pixel of the soft picture becomes the palette stand-in of the picture colour it is
// nearest to; half-transparent pixels become transparent or opaque.
QImage toSixteenColours(const QImage& soft) {
    std::vector<std::pair<QRgb, QRgb>> inks;
    for (const IconInk* ink : {&kGreen, &kGreenEdge, &kMagenta, &kMagentaEdge}) {
        inks.emplace_back(ink->full.rgb(), ink->sixteen.rgb());
    }
    // The shine as it looks over each fill.
    for (const IconInk* under : {&kGreen, &kMagenta}) {
        QImage probe(1, 1, QImage::Format_ARGB32);
        probe.fill(under->full);
        QPainter(&probe).fillRect(0, 0, 1, 1, kShine.full);
        inks.emplace_back(probe.pixel(0, 0), kShine.sixteen.rgb());
    }
    QImage hard(soft.size(), QImage::Format_ARGB32);
    for (int y = 0; y < soft.height(); ++y) {
        for (int x = 0; x < soft.width(); ++x) {
            const QColor pixel = QColor::fromRgba(soft.pixel(x, y));
            if (pixel.alpha() < 128) {
                hard.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            QRgb best = 0;
            int bestDistance = 1 << 30;
            for (const auto& [full, sixteen] : inks) {
                const int dr = pixel.red() - qRed(full);
                const int dg = pixel.green() - qGreen(full);
                const int db = pixel.blue() - qBlue(full);
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = sixteen;
                }
            }
            hard.setPixel(x, y, best);
        }
    }
    return hard;
}

} // namespace

QImage drawIcon(int size, IconColours colours) {
    const QImage soft = drawFullColour(size);
    return colours == IconColours::Full ? soft : toSixteenColours(soft);
}

} // namespace assetgen
