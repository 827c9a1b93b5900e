/*
 * Looks pixmaps up by number; std::map nodes stay put, so references returned earlier survive
 * later insertions.
 */
#include "BitmapCache.h"

#include "catalogue/AssetCatalogue.h"

namespace pondwise {

const QPixmap& BitmapCache::get(int number) {
    auto found = pixmaps_.find(number);
    if (found == pixmaps_.end()) {
        found = pixmaps_.emplace(number, QPixmap::fromImage(catalogue::bitmap(number))).first;
    }
    return found->second;
}

} // namespace pondwise
