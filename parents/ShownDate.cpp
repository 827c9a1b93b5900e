#include "ShownDate.h"

#include "Language.h"

#include <QCoreApplication>
#include <QLocale>

namespace pondwise {

QString ShownDate(const QDateTime& at) {
    const QLocale shown(ShownLanguage().code);
    // The report's translations hold the form of each language.
    return shown.toString(at, QCoreApplication::translate("ReportWindow", "yyyy年M月d日 HH:mm"));
}

} // namespace pondwise
