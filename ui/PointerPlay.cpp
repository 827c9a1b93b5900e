#include "PointerPlay.h"

#include "Layout.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>
#include <algorithm>

namespace pondwise {

namespace {

// The finger goes down one row of the board for every row the pair drops.
constexpr int kRowPitch = layout::kCellSize.height() + 1;

bool falls(const TadpolePicture& tadpole) {
    return tadpole.Visible && tadpole.placed;
}

} // namespace

PointerPlay::PointerPlay(QWidget* board, const DisplayModel& model,
                         std::function<void(PlayerMove)> onMove, std::function<void()> onResume)
    : model_(model), onMove_(std::move(onMove)), onResume_(std::move(onResume)) {
    board->setAttribute(Qt::WA_AcceptTouchEvents);
    board->installEventFilter(this);
}

std::optional<PlayerMove> PointerPlay::moveForTap(QPoint at, const DisplayModel& model) {
    const auto& pair = model.tadpoles;
    if (!falls(pair[0]) || !falls(pair[1])) {
        return std::nullopt;
    }
    const int left = layout::cellPlace(std::min(pair[0].column, pair[1].column), 0).x();
    const int right = layout::cellPlace(std::max(pair[0].column, pair[1].column), 0).x() +
                      layout::kCellSize.width();
    if (at.x() < left) {
        return PlayerMove::ShiftLeft;
    }
    if (at.x() >= right) {
        return PlayerMove::ShiftRight;
    }
    return PlayerMove::Turn;
}

std::optional<int> PointerPlay::pairRow() const {
    const auto& pair = model_.tadpoles;
    if (!falls(pair[0]) || !falls(pair[1])) {
        return std::nullopt;
    }
    return std::max(pair[0].row, pair[1].row);
}

// A touch is taken here whole, so that Qt makes no mouse events of it as well; a mouse press
// made of a touch by the system is left to the touch. A double click is a second press. The
// board takes nothing while the window does not, as behind the rules window: a filter sees the
// events a disabled widget would drop.
bool PointerPlay::eventFilter(QObject* watched, QEvent* event) {
    if (!static_cast<QWidget*>(watched)->isEnabled()) {
        pressed_ = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->source() != Qt::MouseEventNotSynthesized) {
            return false;
        }
        const QPoint at = mouse->position().toPoint();
        if (event->type() == QEvent::MouseMove) {
            if (mouse->buttons().testFlag(Qt::LeftButton)) {
                moveTo(at);
            }
        } else if (mouse->button() == Qt::LeftButton) {
            event->type() == QEvent::MouseButtonRelease ? release(at) : press(at);
        }
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        event->accept();
        if (touch->points().isEmpty()) {
            return true;
        }
        // The first finger plays; a second one on the glass changes nothing.
        const QPoint at = touch->points().first().position().toPoint();
        if (event->type() == QEvent::TouchBegin) {
            press(at);
        } else if (event->type() == QEvent::TouchUpdate) {
            moveTo(at);
        } else if (event->type() == QEvent::TouchEnd) {
            release(at);
        } else {
            pressed_ = false;
        }
        return true;
    }
    default:
        return false;
    }
}

void PointerPlay::press(QPoint at) {
    pressed_ = true;
    dragging_ = false;
    pressedAt_ = at;
    droppedAtY_ = at.y();
    draggedPairRow_ = pairRow();
}

void PointerPlay::moveTo(QPoint at) {
    if (!pressed_) {
        return;
    }
    // A pointer that moves less than the desktop's drag distance has tapped: a hand on a mouse
    // or a small finger on glass wobbles a few pixels.
    if (!dragging_ &&
        (at - pressedAt_).manhattanLength() >= qGuiApp->styleHints()->startDragDistance()) {
        dragging_ = true;
    }
    if (!dragging_ || model_.pausedCover) {
        return;
    }
    while (draggedPairRow_ && at.y() - droppedAtY_ >= kRowPitch) {
        droppedAtY_ += kRowPitch;
        onMove_(PlayerMove::DropOneRow);
        // A pair that could not fall has landed; the next one is not the one being dragged.
        const std::optional<int> row = pairRow();
        draggedPairRow_ = row && *row > *draggedPairRow_ ? row : std::nullopt;
    }
}

void PointerPlay::release(QPoint at) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        return;
    }
    if (model_.pausedCover) {
        onResume_();
    } else if (const std::optional<PlayerMove> move = moveForTap(at, model_)) {
        onMove_(*move);
    }
}

} // namespace pondwise
