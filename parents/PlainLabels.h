#pragma once

#include <QString>

class QLabel;

namespace pondwise {

// A label that shows its text as text, never as markup: a record or a server may hold any text,
// and markup could load files or pictures, or paint a window in its own colours.
QLabel* PlainLabel(const QString& text = {});
// A plain label in bold, heading a part of a window.
QLabel* Heading();

} // namespace pondwise
