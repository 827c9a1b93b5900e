#pragma once

#include <QRect>

class QPainter;

namespace pondwise {

// What covers the board while the game is paused: a still pond at dusk with a pause sign and
// "paused" in the shown language. Drawn in shapes and text only, so it is sharp at any scale.
void paintPausedCover(QPainter& painter, const QRect& board);

} // namespace pondwise
