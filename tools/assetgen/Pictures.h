#pragma once

#include <QImage>

// Every bitmap of the game, drawn at its own size in 24-bit colour. With a `scale` of 2 or 3
// the same picture is drawn again for a sharper screen: `scale` times as wide and high, every
// line and curve drawn at that size rather than enlarged, and the image's device pixel ratio
// set to `scale`, so a painter on it works in the picture's own units.
namespace assetgen {

QImage drawBanner(int scale = 1);         // 101, 600 x 80
QImage drawPond(int scale = 1);           // 102, 425 x 470
QImage drawFrogMother(int scale = 1);     // 300, 70 x 45
QImage drawFallingTadpole(int scale = 1); // 301, 70 x 45
QImage drawSwimmingAway(int scale = 1);   // 302, 70 x 45
QImage drawSnail(int scale = 1);          // 204, 41 x 40
QImage drawBee(int scale = 1);            // 214, 34 x 41
QImage drawButterfly(int scale = 1);      // 224, 39 x 40
QImage drawChick(int scale = 1);          // 234, 32 x 40
QImage drawRotorCreature(int scale = 1);  // 244, 40 x 40

enum class IconColours { Full, Sixteen };
// The icon at `size` pixels square on a transparent ground; the 16-colour one uses only
// colours of the standard 16-colour palette and no soft edges.
QImage drawIcon(int size, IconColours colours = IconColours::Full);

// A new white picture of the given size in the picture's own units, ready to draw on.
QImage blankPicture(int width, int height, int scale = 1);

} // namespace assetgen
