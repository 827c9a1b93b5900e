#include "PlainLabels.h"

#include <QLabel>

namespace pondwise {

QLabel* PlainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* Heading() {
    auto* label = PlainLabel();
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace pondwise
