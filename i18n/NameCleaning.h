#pragma once

#include <QString>

// Names come from people typing and from files anyone can edit. Whatever script or emoji they
// are written in stays; what would break the one line a name is shown on (control characters,
// line breaks) or turn it around (the bidirectional controls, with which "\u202Eexe.live"
// reads as "evil.exe") goes.
namespace pondwise {

// `text` without control characters, line breaks and bidirectional controls; every other
// character stays where it is, blanks included.
QString WithoutControlCharacters(const QString& text);

// A name for one line of a menu or a list: control characters and line breaks become blanks,
// the bidirectional controls go, blanks are trimmed and runs of them made one, and at most the
// first `longest` characters (Unicode code points: an emoji is one) are kept.
QString CleanName(const QString& text, qsizetype longest);

} // namespace pondwise
