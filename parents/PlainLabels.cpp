/*
 * Builds labels and tooltips whose text Qt will not read as markup; the labels have no parent yet,
 * so a layout or the caller must take them.
 */
#include "PlainLabels.h"

#include <QLabel>
#include <QTextDocument>

namespace pondwise {

namespace {

constexpr int kLongestToolTip = 2000;

} // namespace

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

QLabel* NoticeLabel() {
    auto* label = PlainLabel();
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("padding: 6px; background: #fff6dc;"));
    return label;
}

QString PlainToolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    const QString shown =
        text.size() > kLongestToolTip ? text.left(kLongestToolTip) + QStringLiteral("…") : text;
    return Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}

} // namespace pondwise
