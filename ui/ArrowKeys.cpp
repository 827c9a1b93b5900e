#include "ArrowKeys.h"

#include "PlayerMove.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace pondwise {

ArrowKeys::ArrowKeys(QWidget* window, std::function<void(PlayerMove)> onKey)
    : window_(window), onKey_(std::move(onKey)) {
    // Watching the whole application is what lets a key reach the rules past a focused child
    // that would otherwise take it (the menu bar, for one).
    QCoreApplication::instance()->installEventFilter(this);
}

ArrowKeys::~ArrowKeys() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

// Shift, Ctrl and Alt are not looked at: Shift+Left is Left.
std::optional<PlayerMove> ArrowKeys::moveFor(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left:
        return PlayerMove::ShiftLeft;
    case Qt::Key_Up:
        return PlayerMove::Turn;
    case Qt::Key_Right:
        return PlayerMove::ShiftRight;
    case Qt::Key_Down:
        return PlayerMove::DropOneRow;
    default:
        return std::nullopt;
    }
}

// A key press reaches the window object first and then its focus widget; only the delivery to
// a widget counts, so that each press is handed on once. The arrows walk the menus only while
// one of them is open: the menu bar can keep the keyboard after Escape or Alt with nothing open
// and nothing to show for it, and a child's arrow keys would open a menu instead of steering.
bool ArrowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || window_.isNull() ||
        QApplication::activePopupWidget() != nullptr) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_ || !window_->isEnabled()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<PlayerMove> move = moveFor(key->key());
    if (!move) {
        return false;
    }
    if (qobject_cast<QMenuBar*>(widget) != nullptr) {
        // Losing the focus takes the menu bar out of its keyboard mode.
        widget->clearFocus();
    }
    onKey_(*move);
    return true;
}

} // namespace pondwise
