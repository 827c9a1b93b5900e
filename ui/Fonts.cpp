#include "Fonts.h"

#include <QStringList>

namespace pondwise {

QFont fontFor(const layout::FontChoice& choice) {
    QFont font;
    QStringList families;
    for (const char* family : choice.families) {
        const QString name = QString::fromUtf8(family);
        if (!families.contains(name)) {
            families << name;
        }
    }
    font.setFamilies(families);
    font.setPointSizeF(choice.pointSize);
    font.setBold(choice.bold);
    // The board's texts keep their look whatever hinting the menus use.
    font.setHintingPreference(QFont::PreferDefaultHinting);
    return font;
}

} // namespace pondwise
