#pragma once

#include "PlayerMove.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace pondwise {

// Hands every arrow key pressed in one window to the rules, whichever of its widgets holds the
// focus, as long as the window takes input. A held key repeats.
class ArrowKeys : public QObject {
  public:
    // `onKey` gets what the player does with the key.
    ArrowKeys(QWidget* window, std::function<void(PlayerMove)> onKey);
    ~ArrowKeys() override;

    // What a Qt key does in the game; nullopt when the key is no arrow.
    static std::optional<PlayerMove> moveFor(int qtKey);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
    std::function<void(PlayerMove)> onKey_;
};

} // namespace pondwise
