#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

// The translations are built into this static library; without a call that names them, the
// linker would leave them out.
static void initTranslationResources() {
    Q_INIT_RESOURCE(pondwise_i18n_translations);
}

namespace pondwise {

namespace {

const QString kLanguageKey = QStringLiteral("language");

struct Translators {
    QPointer<QTranslator> game;
    QPointer<QTranslator> qt;
    Language shown = Language::chinese();
};

Translators& translators() {
    static Translators installed;
    return installed;
}

// Made on first use and owned by the application, so that they go with it.
QTranslator* freshTranslator(QPointer<QTranslator>& slot) {
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        slot->deleteLater();
    }
    slot = new QTranslator(QCoreApplication::instance());
    return slot;
}

void dropTranslator(QPointer<QTranslator>& slot) {
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        slot->deleteLater();
        slot.clear();
    }
}

QString translationFile(const Language& language) {
    return QStringLiteral(":/i18n/pondwise_%1.qm").arg(language.code);
}

bool isAvailable(const QString& code) {
    for (const Language& language : AvailableLanguages()) {
        if (language.code == code) {
            return true;
        }
    }
    return false;
}

// The text every translation file translates into the name of its own language, in itself.
const char* const kOwnName = QT_TRANSLATE_NOOP("Language", "中文");

} // namespace

std::vector<Language> AvailableLanguages() {
    initTranslationResources();
    std::vector<Language> languages{Language::chinese()};
    const QString prefix = QStringLiteral("pondwise_");
    for (const QString& file :
         QDir(QStringLiteral(":/i18n"))
             .entryList({prefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
        languages.push_back({file.mid(prefix.size()).chopped(3)});
    }
    return languages;
}

QString NativeName(const Language& language) {
    if (language == Language::chinese()) {
        return QString::fromUtf8(kOwnName);
    }
    QTranslator translator;
    const QString name = translator.load(translationFile(language))
                             ? translator.translate("Language", kOwnName)
                             : QString();
    return name.isEmpty() ? language.code : name;
}

Language LanguageOfLocale(const QString& lcAll, const QString& lcMessages, const QString& lang) {
    for (const QString& name : {lcAll, lcMessages, lang}) {
        if (name.isEmpty()) {
            continue;
        }
        // "en_GB.UTF-8@euro": the language and country, then the language alone.
        const QString languageAndCountry = name.section(u'.', 0, 0).section(u'@', 0, 0);
        for (const QString& code : {languageAndCountry, languageAndCountry.section(u'_', 0, 0)}) {
            if (code != Language::chinese().code && isAvailable(code)) {
                return {code};
            }
        }
        return Language::chinese();
    }
    return Language::chinese();
}

Language SystemLanguage() {
    return LanguageOfLocale(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
                            qEnvironmentVariable("LANG"));
}

std::optional<Language> RememberedLanguage() {
    const QSettings settings(QStringLiteral("Pondwise"), QStringLiteral("Pondwise"));
    const QString code = settings.value(kLanguageKey).toString();
    if (code == Language::chinese().code || isAvailable(code)) {
        return Language{code};
    }
    return std::nullopt;
}

void RememberLanguage(const Language& language) {
    QSettings settings(QStringLiteral("Pondwise"), QStringLiteral("Pondwise"));
    settings.setValue(kLanguageKey, language.code);
}

Language StartingLanguage() {
    return RememberedLanguage().value_or(SystemLanguage());
}

// Chinese is the language the texts are written in: it needs only Qt's own translation. Any
// other language needs the game's file, and Qt's own where Debian has one (Qt's texts are
// English already).
void ShowLanguage(const Language& language) {
    Translators& installed = translators();
    installed.shown = language;
    QTranslator* qt = freshTranslator(installed.qt);
    if (qt->load(QStringLiteral("qtbase_") + language.code,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    }
    if (language == Language::chinese()) {
        dropTranslator(installed.game);
        return;
    }
    initTranslationResources();
    QTranslator* game = freshTranslator(installed.game);
    if (game->load(translationFile(language))) {
        QCoreApplication::installTranslator(game);
    }
}

Language ShownLanguage() {
    return translators().shown;
}

QString Translated(const TranslatableText& text) {
    return QCoreApplication::translate(text.context, text.source);
}

TranslateText CoreTranslator() {
    return [](const TranslatableText& text) { return Translated(text).toStdString(); };
}

} // namespace pondwise
