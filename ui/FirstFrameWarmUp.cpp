/*
 * Starts the preparation thread on construction and joins it in wait(), at the latest from the
 * destructor.
 */
#include "FirstFrameWarmUp.h"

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

void FirstFrameWarmUp::wait() {
    // False once joined, so the destructor can follow an explicit wait(); a second join() would
    // throw.
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace pondwise
