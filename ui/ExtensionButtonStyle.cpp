#include "ExtensionButtonStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

namespace pondwise {

namespace {

// Two chevrons pointing the way the hidden menus lie.
QIcon chevrons(bool pointLeft, const QColor& colour) {
    constexpr int kSize = 16;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    for (const double left : {4.0, 8.5}) {
        QPainterPath arrow;
        arrow.moveTo(left, 4.5);
        arrow.lineTo(left + 3.5, 8);
        arrow.lineTo(left, 11.5);
        painter.drawPath(arrow);
    }
    painter.end();
    if (pointLeft) {
        return QIcon(QPixmap::fromImage(pixmap.toImage().mirrored(true, false)));
    }
    return QIcon(pixmap);
}

} // namespace

QIcon ExtensionButtonStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                         const QWidget* widget) const {
    if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
        const Qt::LayoutDirection direction =
            option != nullptr ? option->direction : QApplication::layoutDirection();
        const QPalette palette = widget != nullptr ? widget->palette() : QApplication::palette();
        return chevrons(direction == Qt::RightToLeft, palette.color(QPalette::ButtonText));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace pondwise
