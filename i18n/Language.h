#pragma once

#include "Translatable.h"

#include <QString>
#include <optional>
#include <vector>

namespace pondwise {

// A language the game speaks, by its code. The texts are written in Chinese ("zh_CN"); every
// other language is a translation file built into the program, pondwise_<code>.qm, made from
// i18n/pondwise_<code>.ts. A new file is a new language: nothing else names the languages.
struct Language {
    QString code;

    static Language chinese() { return {QStringLiteral("zh_CN")}; }
    bool operator==(const Language&) const = default;
};

// Chinese first, then each built-in translation in the order of its code.
std::vector<Language> AvailableLanguages();
// The language's name in itself, for the language menu: each translation file names its own.
QString NativeName(const Language& language);

// The language the locale variables ask for, taken as the C library takes them: the first set
// of LC_ALL, LC_MESSAGES and LANG. A translation for its language and country ("pt_BR"), or
// else for its language ("en" for en_GB), wins; anything else is Chinese (C and POSIX included).
Language LanguageOfLocale(const QString& lcAll, const QString& lcMessages, const QString& lang);
Language SystemLanguage();

// The player's own choice, kept between runs; it wins over the system's.
std::optional<Language> RememberedLanguage();
void RememberLanguage(const Language& language);
Language StartingLanguage();

// Shows every window in `language` from now on: the game's own translation and Qt's (its file
// dialogs and message boxes) are installed, and every open window is told to retranslate.
void ShowLanguage(const Language& language);
Language ShownLanguage();

// A text the rules core or the practice record marked, in the language shown.
QString Translated(const TranslatableText& text);
// The same, for code without Qt.
TranslateText CoreTranslator();

} // namespace pondwise
