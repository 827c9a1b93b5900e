#include "Language.h"

#include <QCoreApplication>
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
    Language shown = Language::Chinese;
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

QString codeOf(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh_CN");
}

} // namespace

Language LanguageOfLocale(const QString& lcAll, const QString& lcMessages, const QString& lang) {
    for (const QString& name : {lcAll, lcMessages, lang}) {
        if (!name.isEmpty()) {
            return name.startsWith(QLatin1String("en_")) || name == QLatin1String("en")
                       ? Language::English
                       : Language::Chinese;
        }
    }
    return Language::Chinese;
}

Language SystemLanguage() {
    return LanguageOfLocale(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
                            qEnvironmentVariable("LANG"));
}

std::optional<Language> RememberedLanguage() {
    const QSettings settings(QStringLiteral("Pondwise"), QStringLiteral("Pondwise"));
    const QString code = settings.value(kLanguageKey).toString();
    for (const Language language : {Language::Chinese, Language::English}) {
        if (code == codeOf(language)) {
            return language;
        }
    }
    return std::nullopt;
}

void RememberLanguage(Language language) {
    QSettings settings(QStringLiteral("Pondwise"), QStringLiteral("Pondwise"));
    settings.setValue(kLanguageKey, codeOf(language));
}

Language StartingLanguage() {
    return RememberedLanguage().value_or(SystemLanguage());
}

// Chinese is the language the texts are written in: it needs only Qt's own translation. Any
// other language needs the game's file; Qt's texts are English already.
void ShowLanguage(Language language) {
    Translators& installed = translators();
    installed.shown = language;
    if (language == Language::Chinese) {
        dropTranslator(installed.game);
        QTranslator* qt = freshTranslator(installed.qt);
        if (qt->load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
        }
        return;
    }
    dropTranslator(installed.qt);
    initTranslationResources();
    QTranslator* game = freshTranslator(installed.game);
    if (game->load(QStringLiteral(":/i18n/pondwise_%1.qm").arg(codeOf(language)))) {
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
