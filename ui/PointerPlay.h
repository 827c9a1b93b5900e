#pragma once

#include "DisplayModel.h"
#include "PlayerMove.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QWidget;

namespace pondwise {

// Play with a mouse or a finger on the board itself: a click or tap left or right of the falling
// pair shifts it one column that way, on the pair (or above or below it, in its columns) turns
// it, and a drag or swipe downwards drops it one row for each row the finger goes down, as the
// Down key does. While the game is paused a tap anywhere on the board goes on with it.
class PointerPlay : public QObject {
  public:
    // `board` shows `model`, and both outlive the reader; `onMove` gets what the player does,
    // `onResume` a tap while paused.
    PointerPlay(QWidget* board, const DisplayModel& model, std::function<void(PlayerMove)> onMove,
                std::function<void()> onResume);

    // What a tap at `at`, in the board's pixels, does to the falling pair; nullopt where no pair
    // falls.
    static std::optional<PlayerMove> moveForTap(QPoint at, const DisplayModel& model);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void press(QPoint at);
    void moveTo(QPoint at);
    void release(QPoint at);
    // The row of the falling pair's lower tadpole; nullopt where no pair falls.
    [[nodiscard]] std::optional<int> pairRow() const;

    const DisplayModel& model_;
    std::function<void(PlayerMove)> onMove_;
    std::function<void()> onResume_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressedAt_;
    // Where the finger was when the pair last dropped a row.
    int droppedAtY_ = 0;
    // The drag steers the pair it began with: once that has landed, it drops no more.
    std::optional<int> draggedPairRow_;
};

} // namespace pondwise
