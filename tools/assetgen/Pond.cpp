/*
 * Paints the pond scene back to front: striped water, weeds, tadpoles, then bubbles on top.
 * Positions are fixed in a 425 x 470 space, and the scale reaches only the blank picture, whose
 * pixel ratio does the rest.
 */
#include "Drawing.h"
#include "Pictures.h"

namespace assetgen {

namespace {

const QColor kOrangeLeaf(246, 160, 70);
const QColor kBlueLeaf(110, 170, 232);
const QColor kOliveLeaf(150, 160, 60);
const QColor kDeepOlive(118, 140, 52);

} // namespace

QImage drawPond(int scale) {
    QImage image = blankPicture(425, 470, scale);
    QPainter painter(&image);
    prepare(painter);
    drawWaterStripes(painter, QRectF(0, 0, 425, 470), 34, 5, 120, 0.4);

    // The entries are filled by position, so reordering the members of Weed or Tadpole would
    // silently change these tables. Bases at 474 lie 4 below the picture, which hides the stems'
    // lower ends.
    const Weed weeds[] = {
        {{26, 474}, 360, 16, 30, 3.2, {kOliveLeaf, kDeepOlive}, 9},
        {{84, 474}, 220, -12, 26, 3.0, {kOrangeLeaf, kOrangeLeaf}, 6},
        {{228, 474}, 120, 8, 22, 2.6, {kOliveLeaf, kOrangeLeaf}, 3},
        {{352, 474}, 300, -18, 30, 3.2, {kBlueLeaf, kBlueLeaf}, 8},
        {{402, 474}, 190, 10, 24, 2.8, {kOliveLeaf, kBlueLeaf}, 5},
    };
    for (const Weed& weed : weeds) {
        drawWeed(painter, weed);
    }

    const Tadpole tadpoles[] = {
        {{160, 96}, 27, QColor(176, 130, 220), 20, 46, 0.6, 1.6, true, QColor(255, 120, 170)},
        {{300, 150}, 23, QColor(255, 214, 90), 160, 40, -0.6, 1.6, false, {}},
        {{110, 246}, 28, QColor(120, 185, 245), -15, 48, 0.5, 1.6, false, {}},
        {{276, 272}, 25, QColor(255, 160, 190), 200, 42, 0.6, 1.6, true, QColor(110, 160, 240)},
        {{178, 384}, 24, QColor(255, 168, 92), 10, 42, -0.5, 1.6, false, {}},
        {{318, 400}, 22, QColor(120, 214, 190), 150, 38, 0.6, 1.6, false, {}},
    };
    for (const Tadpole& tadpole : tadpoles) {
        drawTadpole(painter, tadpole);
    }

    const QPointF bubbles[] = {{128, 52},  {137, 34},  {126, 18},  {255, 118},
                               {262, 100}, {68, 204},  {76, 186},  {322, 230},
                               {140, 344}, {146, 326}, {360, 360}, {200, 180}};
    const double sizes[] = {5, 3.5, 2.5, 4, 2.5, 4.5, 3, 4, 4, 2.5, 3.5, 3};
    // The count must match both arrays, since bubble i takes its centre from one and its radius
    // from the other.
    for (int i = 0; i < 12; ++i) {
        drawBubble(painter, bubbles[i], sizes[i]);
    }
    return image;
}

} // namespace assetgen
