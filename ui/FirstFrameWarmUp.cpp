/*
 * Runs slow preparation for the first frame on background threads, one started by the constructor
 * and two more for a sharper screen, until wait() joins them.
 */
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

// Destroying a std::thread that is still joinable would end the program.
FirstFrameWarmUp::~FirstFrameWarmUp() {
    wait();
}

void FirstFrameWarmUp::prepareForScreen(qreal devicePixelRatio) {
    const int scale = bitmapScaleFor(devicePixelRatio);
    // A second call finds sharper_ filled and starts nothing, even for another ratio.
    if (scale == 1 || !sharper_.empty()) {
        return;
    }
    // One thread each: the pond alone takes most of the time there is.
    for (int number : {kPondBitmap, kBannerBitmap}) {
        sharper_.emplace_back([number, scale] { catalogue::prepareBitmap(number, scale); });
    }
}

void FirstFrameWarmUp::wait() {
    // A joined thread is no longer joinable, so wait() can be called again.
    if (thread_.joinable()) {
        thread_.join();
    }
    for (std::thread& thread : sharper_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

} // namespace pondwise
