#pragma once

#include "ClassOverview.h"

#include <QString>

namespace pondwise {

// What the teacher reads when something asked of the class's server could not be done: plain
// words that say what to do; the technical reason goes in the notice's tooltip. Nothing for
// ClassFailure::None.
QString ClassFailureInWords(ClassFailure failure);

} // namespace pondwise
