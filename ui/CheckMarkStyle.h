#pragma once

#include <QProxyStyle>

namespace pondwise {

// Menus whose checked item shows a check mark and whose other items show nothing: the usual
// style draws an empty box beside every unchecked item, which children take for boxes to tick.
class CheckMarkStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace pondwise
