#pragma once

#include "ClassOverview.h"
#include "Translatable.h"

#include <string>

namespace pondwise {

// The class for a spreadsheet, in the style of the home record's export (UTF-8 with a
// byte-order mark, CR LF, fields quoted where needed): one row per child and set read with the
// counts of each state and when the child last played, in the local time zone.
std::string ClassCsv(const ClassOverview& overview,
                     const TranslateText& toLanguage = UntranslatedText);

} // namespace pondwise
