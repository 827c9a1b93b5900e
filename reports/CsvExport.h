#pragma once

#include "RecordAccess.h"
#include "Translatable.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace pondwise {

// How a child's name is written: as the menus show it (cleaned and cut short), by default as
// stored, the first child's through `toLanguage`.
using ChildNameShown = std::function<std::string(const std::string& stored)>;
// Takes the CSV a piece at a time; false stops the export.
using CsvSink = std::function<bool(std::string_view piece)>;

// Every stored landing as CSV for a spreadsheet: UTF-8 with a byte-order mark, a header row,
// CR LF line ends, fields quoted where they hold a comma, a quote or a line break. Times are
// written in the local time zone; the header and the names go through `toLanguage`. Handed to
// `write` in pieces of about 64 KB, so that what it holds does not grow with the record; false
// when `write` refused a piece.
bool WriteLandingsCsv(RecordAccess& store, const CsvSink& write,
                      const TranslateText& toLanguage = UntranslatedText,
                      const ChildNameShown& childName = {});
// The same, whole, in one string.
std::string LandingsCsv(RecordAccess& store, const TranslateText& toLanguage = UntranslatedText,
                        const ChildNameShown& childName = {});

// A text cell (UTF-8): without NUL bytes, quoted where needed, and with an apostrophe before a
// beginning that a spreadsheet would run as a formula: a tab or a CR, or, after any blanks
// (Unicode spaces and the byte-order mark included), "=", "+", "-" or "@" in any of their
// forms (full-width, small, raised, lowered, the minus sign).
std::string CsvField(std::string_view text);

// A moment (milliseconds since 1970) in the local time zone, as a spreadsheet reads it:
// "2026-12-18 15:04:05".
std::string LocalTime(std::int64_t ms);

// The start of a spreadsheet file: the byte-order mark (how a spreadsheet knows the texts are
// UTF-8) and the header row, each name through `toLanguage`, ended by CR LF.
std::string CsvStart(std::span<const TranslatableText> header, const TranslateText& toLanguage);

} // namespace pondwise
