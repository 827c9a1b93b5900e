#pragma once

#include <QProxyStyle>

namespace pondwise {

// The application's usual style, but with the arrow of the menu bar's extension button drawn
// in code: the usual one is read from an image file when the menu bar is made, which loads
// every image plugin before the window's first frame. The button shows only on a menu bar too
// narrow for its menus, which the main window's never is.
class ExtensionButtonStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                       const QWidget* widget) const override;
};

} // namespace pondwise
