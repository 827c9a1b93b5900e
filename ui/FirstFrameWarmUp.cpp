#include "FirstFrameWarmUp.h"

#include "BitmapCache.h"
#include "DisplayModel.h"
#include "catalogue/AssetCatalogue.h"

#include <fontconfig/fontconfig.h>

namespace pondwise {

FirstFrameWarmUp::FirstFrameWarmUp()
    : thread_([] {
          FcInit();
          catalogue::prepareBitmap(kPondBitmap);
          catalogue::prepareBitmap(kBannerBitmap);
      }) {}

FirstFrameWarmUp::~FirstFrameWarmUp() {
    wait();
}

void FirstFrameWarmUp::prepareForScreen(qreal devicePixelRatio) {
    const int scale = bitmapScaleFor(devicePixelRatio);
    if (scale == 1 || sharper_.joinable()) {
        return;
    }
    sharper_ = std::thread([scale] {
        catalogue::prepareBitmap(kPondBitmap, scale);
        catalogue::prepareBitmap(kBannerBitmap, scale);
    });
}

void FirstFrameWarmUp::wait() {
    for (std::thread* thread : {&thread_, &sharper_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
}

} // namespace pondwise
