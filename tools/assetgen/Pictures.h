#pragma once

#include <QImage>

// Every bitmap of the game, drawn at its own size in 24-bit colour.
namespace assetgen {

QImage drawBanner();         // 101, 600 x 80
QImage drawPond();           // 102, 425 x 470
QImage drawFrogMother();     // 300, 70 x 45
QImage drawFallingTadpole(); // 301, 70 x 45
QImage drawSwimmingAway();   // 302, 70 x 45
QImage drawSnail();          // 204, 41 x 40
QImage drawBee();            // 214, 34 x 41
QImage drawButterfly();      // 224, 39 x 40
QImage drawChick();          // 234, 32 x 40
QImage drawRotorCreature();  // 244, 40 x 40

enum class IconColours { Full, Sixteen };
// The icon at `size` pixels square on a transparent ground; the 16-colour one uses only
// colours of the standard 16-colour palette and no soft edges.
QImage drawIcon(int size, IconColours colours = IconColours::Full);

// A new picture of the given size, ready to draw on.
QImage blankPicture(int width, int height);

} // namespace assetgen
