#pragma once

#include "BitmapCache.h"
#include "DisplayModel.h"

#include <QFont>
#include <QWidget>

namespace pondwise {

// The client area of the main window: banner, pond, board cells and the falling pair, painted
// from the rules' display model.
class BoardView : public QWidget {
  public:
    explicit BoardView(const DisplayModel& model, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void paintPicture(QPainter& painter, const PictureElement& picture, QPoint place);
    void paintBanner(QPainter& painter);

    const DisplayModel& model_;
    BitmapCache bitmaps_;
    // Made once: painting runs at every tick and every step of the end sweep.
    const QFont answerFont_;
    const QFont questionFont_;
    const QFont previewFont_;
    const QFont scoreFont_;
};

} // namespace pondwise
