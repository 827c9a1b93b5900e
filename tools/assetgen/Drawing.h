#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

// The one hand that draws every picture: its inks, and the eyes, smiles, tadpoles, weeds
// and water that the pictures share.
namespace assetgen {

inline const QColor kInk(66, 58, 74);
inline const QColor kCheek(255, 140, 150, 150);
inline const QColor kWaterLight(158, 214, 104);
inline const QColor kWaterDark(119, 189, 70);

// A painter with antialiasing switched on, as every picture is drawn.
void prepare(QPainter& painter);

// A round eye looking towards `look` (each component -1 to 1), with a glint.
void drawEye(QPainter& painter, QPointF centre, double radius, QPointF look = {0, 0.2});
// A smiling mouth whose corners are `width` apart.
void drawSmile(QPainter& painter, QPointF centre, double width, double lineWidth);
void drawCheek(QPainter& painter, QPointF centre, double radius);

struct Tadpole {
    QPointF centre;
    double radius = 10;
    QColor body;
    // Direction the tail streams out to, in degrees (0 = right, 90 = down).
    double tailAngle = 0;
    double tailLength = 20;
    double tailWave = 0.5;
    double lineWidth = 1;
    bool bow = false;
    QColor bowColour;
    QPointF look{0, 0.2};
};
void drawTadpole(QPainter& painter, const Tadpole& tadpole);

// Horizontal bands of light and dark green whose edges roll like small waves.
void drawWaterStripes(QPainter& painter, QRectF area, double bandHeight, double amplitude,
                      double wavelength, double phase);

struct Weed {
    QPointF base;
    double height = 100;
    double sway = 10;
    double leafLength = 14;
    double stemWidth = 2;
    QColor leafColours[2];
    int leaves = 6;
};
void drawWeed(QPainter& painter, const Weed& weed);

void drawBubble(QPainter& painter, QPointF centre, double radius);

// Pen for outlines in the common ink.
QPen inkPen(double width);

} // namespace assetgen
