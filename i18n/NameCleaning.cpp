#include "NameCleaning.h"

#include <QChar>
#include <QList>

namespace pondwise {
namespace {

enum class Fate { Kept, Blank, Dropped };

// The characters that only steer the direction of text (the Bidi_Control property): marks,
// embeddings, overrides and isolates.
bool IsBidirectionalControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Format characters other than the bidirectional ones stay: the zero-width joiner makes one
// emoji of a family, and a character Qt's tables do not know yet may be a newer emoji.
Fate FateOf(char32_t c) {
    if (IsBidirectionalControl(c)) {
        return Fate::Dropped;
    }
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return Fate::Blank;
    default:
        return Fate::Kept;
    }
}

// Walks code points, so that an emoji, two UTF-16 units, is never taken apart; half of one
// left alone in the text comes as the replacement character.
template <typename Visit> void ForEachCodePoint(const QString& text, Visit visit) {
    for (const uint c : text.toUcs4()) {
        visit(static_cast<char32_t>(c));
    }
}

} // namespace

QString WithoutControlCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    ForEachCodePoint(text, [&kept](char32_t c) {
        if (FateOf(c) == Fate::Kept) {
            kept += QChar::fromUcs4(c);
        }
    });
    return kept;
}

QString CleanName(const QString& text, qsizetype longest) {
    QString name;
    name.reserve(text.size());
    ForEachCodePoint(text, [&name](char32_t c) {
        switch (FateOf(c)) {
        case Fate::Kept:
            name += QChar::fromUcs4(c);
            break;
        case Fate::Blank:
            name.append(u' ');
            break;
        case Fate::Dropped:
            break;
        }
    });
    name = name.simplified();
    // Counted in code points; the cut falls between two of them, never inside a surrogate pair.
    qsizetype end = 0;
    for (qsizetype kept = 0; end < name.size() && kept < longest; ++kept) {
        end += QChar::isHighSurrogate(name.at(end).unicode()) && end + 1 < name.size() &&
                       QChar::isLowSurrogate(name.at(end + 1).unicode())
                   ? 2
                   : 1;
    }
    // A cut just after a blank leaves none at the end.
    return name.left(end).trimmed();
}

} // namespace pondwise
