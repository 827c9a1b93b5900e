#include "ExtensionButtonStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

namespace pondwise {

namespace {

// Two chevrons pointing the way the hidden menus lie, painted only if the button ever shows:
// the menu bar asks for its icon when it is made, before the window's first frame.
class ChevronsEngine : public QIconEngine {
  public:
    ChevronsEngine(bool pointLeft, const QColor& colour) : pointLeft_(pointLeft), colour_(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/,
               QIcon::State /*state*/) override {
        // Drawn on a 16-unit grid, scaled to the rectangle asked for.
        constexpr double kGrid = 16.0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / kGrid, rect.height() / kGrid);
        if (pointLeft_) {
            painter->translate(kGrid, 0);
            painter->scale(-1, 1);
        }
        painter->setPen(QPen(colour_, 1.5));
        painter->setBrush(Qt::NoBrush);
        for (const double left : {4.0, 8.5}) {
            QPainterPath arrow;
            arrow.moveTo(left, 4.5);
            arrow.lineTo(left + 3.5, 8);
            arrow.lineTo(left, 11.5);
            painter->drawPath(arrow);
        }
        painter->restore();
    }

    // The default leaves the pixmap's background unfilled.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new ChevronsEngine(pointLeft_, colour_); }

  private:
    bool pointLeft_;
    QColor colour_;
};

} // namespace

QIcon ExtensionButtonStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                         const QWidget* widget) const {
    if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
        const Qt::LayoutDirection direction =
            option != nullptr ? option->direction : QApplication::layoutDirection();
        const QPalette palette = widget != nullptr ? widget->palette() : QApplication::palette();
        return QIcon(
            new ChevronsEngine(direction == Qt::RightToLeft, palette.color(QPalette::ButtonText)));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace pondwise
