#include "Fonts.h"

#include <QStringList>

namespace pondwise {

QFont fontFor(const layout::FontSpec& spec) {
    QFont font;
    QStringList families;
    for (const char* family : spec.families) {
        const QString name = QString::fromUtf8(family);
        if (!families.contains(name)) {
            families << name;
        }
    }
    font.setFamilies(families);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    return font;
}

} // namespace pondwise
