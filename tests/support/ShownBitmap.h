#pragma once

#include <QImage>

// What a screen of a given device pixel ratio should show of a built-in bitmap, worked out
// from the catalogue alone, for tests that compare the screen with it pixel for pixel.

// The set of pictures each ratio is painted from: whole ratios from their own set, the ratios in
// between from the next finer set. Stops the test for a ratio it does not know.
int expectedPictureSet(qreal ratio);

// The bitmap from that set, smoothly scaled to the screen's pixels where the ratio lies between
// two sets: one pixel of the result to one pixel of the screen.
QImage shownBitmap(int number, qreal ratio);
