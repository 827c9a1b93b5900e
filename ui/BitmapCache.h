#pragma once

#include <QPixmap>
#include <map>

namespace pondwise {

// The built-in bitmaps as pixmaps ready to paint, each converted once on first use.
class BitmapCache {
  public:
    // A null pixmap for a number the catalogue does not know.
    const QPixmap& get(int number);

  private:
    std::map<int, QPixmap> pixmaps_;
};

} // namespace pondwise
