/*
 * Turns catalogue bitmaps into pixmaps for one device pixel ratio at a time: a lookup that misses
 * picks a set, fetches its image and resamples it where the ratio differs from the set's scale.
 */
#include "BitmapCache.h"

#include "catalogue/AssetCatalogue.h"

#include <QImage>
#include <cmath>
#include <iterator>

namespace pondwise {

namespace {

// Ratios a hair above a set's scale, from rounding in the window system, still take that set.
constexpr qreal kRatioSlack = 0.01;

QPixmap pixmapFor(int number, qreal ratio) {
    const int scale = bitmapScaleFor(ratio);
    QImage image = catalogue::bitmap(number, scale);
    // A null image leaves here too, and get() stores the null pixmap like the others.
    if (image.isNull() || std::abs(ratio - scale) < kRatioSlack) {
        return QPixmap::fromImage(image);
    }
    // At ratio 1.5 an image of logical size 100x100 becomes 150x150 pixels and, tagged with 1.5,
    // still paints at 100x100.
    const QSizeF size = image.deviceIndependentSize();
    const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));
    image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

} // namespace

int bitmapScaleFor(qreal devicePixelRatio) {
    // The first match is the smallest set only while kBitmapScales is in ascending order.
    for (int scale : catalogue::kBitmapScales) {
        if (devicePixelRatio <= scale + kRatioSlack) {
            return scale;
        }
    }
    return *std::prev(std::end(catalogue::kBitmapScales));
}

const QPixmap& BitmapCache::get(int number, qreal devicePixelRatio) {
    // The map is keyed by number alone, so pixmaps of the old ratio must go; references returned
    // earlier die with them.
    if (devicePixelRatio != ratio_) {
        pixmaps_.clear();
        ratio_ = devicePixelRatio;
    }
    auto found = pixmaps_.find(number);
    if (found == pixmaps_.end()) {
        found = pixmaps_.emplace(number, pixmapFor(number, devicePixelRatio)).first;
    }
    return found->second;
}

} // namespace pondwise
