#pragma once

#include <QString>

class QLabel;

namespace pondwise {

// A label that shows its text as text, never as markup: a record or a server may hold any text,
// and markup could load files or pictures, or paint a window in its own colours.
QLabel* PlainLabel(const QString& text = {});
// A plain label in bold, heading a part of a window.
QLabel* Heading();
// A plain label on a pale yellow band above a window's parts, that says what became of the
// record or the server; its text can be selected, to be copied into a question for help.
QLabel* NoticeLabel();

// A tooltip that shows `text` as the text it is: Qt shows a tooltip that looks like markup as
// markup, so the text is escaped into markup of its own. More than a tooltip can show on any
// screen is cut there. Nothing for an empty text.
QString PlainToolTip(const QString& text);

} // namespace pondwise
