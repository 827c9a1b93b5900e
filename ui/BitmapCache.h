#pragma once

#include <QPixmap>
#include <map>

namespace pondwise {

// Which of the catalogue's sets of pictures a screen of this device pixel ratio is painted
// from: the smallest set drawn at least that finely, or the finest there is.
int bitmapScaleFor(qreal devicePixelRatio);

// The built-in bitmaps as pixmaps ready to paint on a screen of one device pixel ratio, each
// made once on first use. Every pixmap paints at its bitmap's own size, one pixel of it to one
// pixel of the screen: drawn from the set for the ratio (bitmapScaleFor), and where the ratio
// lies between the sets, that set smoothly scaled down to the screen's pixels once, here,
// rather than at every paint.
class BitmapCache {
  public:
    // A null pixmap for a number the catalogue does not know. A new ratio (the window moved to
    // another screen) makes every pixmap afresh.
    const QPixmap& get(int number, qreal devicePixelRatio = 1);

  private:
    qreal ratio_ = 1;
    std::map<int, QPixmap> pixmaps_;
};

} // namespace pondwise
