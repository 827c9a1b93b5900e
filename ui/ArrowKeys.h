#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace pondwise {

// Hands every arrow key pressed in one window to the rules, whichever of its widgets holds the
// focus, as long as the window takes input. A held key repeats.
class ArrowKeys : public QObject {
  public:
    // `onKey` gets the rules' key code (37 to 40) and the Shift, Ctrl and Alt state (1, 2, 4).
    ArrowKeys(QWidget* window, std::function<void(int keyCode, int shift)> onKey);
    ~ArrowKeys() override;

    // The rules' code of a Qt key, or 0 when the key is no arrow.
    static int keyCode(int qtKey);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
    std::function<void(int, int)> onKey_;
};

} // namespace pondwise
