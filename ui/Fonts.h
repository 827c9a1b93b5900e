#pragma once

#include "Layout.h"

#include <QFont>

namespace pondwise {

// The font a layout entry names, falling back to the face installed with the game.
QFont fontFor(const layout::FontChoice& choice);

} // namespace pondwise
