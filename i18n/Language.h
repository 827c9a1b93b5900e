#pragma once

#include "Translatable.h"

#include <QString>
#include <optional>

namespace pondwise {

// The languages the game speaks. Its texts are written in Chinese; every other language is a
// translation file (pondwise_<language>.ts) beside this one.
enum class Language { Chinese, English };

// The language the locale variables ask for, taken as the C library takes them: the first set
// of LC_ALL, LC_MESSAGES and LANG. English for en_*, Chinese for anything else (C and POSIX
// included).
Language LanguageOfLocale(const QString& lcAll, const QString& lcMessages, const QString& lang);
Language SystemLanguage();

// The player's own choice, kept between runs; it wins over the system's.
std::optional<Language> RememberedLanguage();
void RememberLanguage(Language language);
Language StartingLanguage();

// Shows every window in `language` from now on: the game's own translation and Qt's (its file
// dialogs and message boxes) are installed, and every open window is told to retranslate.
void ShowLanguage(Language language);
Language ShownLanguage();

// A text the rules core or the practice record marked, in the language shown.
QString Translated(const TranslatableText& text);
// The same, for code without Qt.
TranslateText CoreTranslator();

} // namespace pondwise
