#include "Pictures.h"
#include "SeededRandom.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 80;
constexpr int kTop[3] = {141, 141, 166};
constexpr int kBottom[3] = {233, 229, 221};
constexpr std::uint64_t kGrainSeed = 101;

} // namespace

QImage blankPicture(int width, int height, int scale) {
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    return image;
}

QImage drawBanner(int scale) {
    // The paper is made pixel by pixel, so it is made at the pixels of the screen: the fibres
    // keep their places and lengths in the banner's own units, while the speckle is as fine as
    // the screen shows it.
    const int width = kWidth * scale;
    const int height = kHeight * scale;
    QImage image = blankPicture(kWidth, kHeight, scale);
    SeededRandom random(kGrainSeed);
    // Fibres of the paper: short horizontal streaks a shade lighter or darker.
    std::vector<double> grain(static_cast<std::size_t>(width) * height, 0.0);
    for (int fibre = 0; fibre < 900; ++fibre) {
        const int x0 = static_cast<int>(random.between(0, kWidth));
        const int y = static_cast<int>(random.between(0, kHeight));
        const int length = static_cast<int>(random.between(3, 14));
        const double shade = random.between(-3.5, 3.5);
        for (int row = y * scale; row < (y + 1) * scale; ++row) {
            for (int x = x0 * scale; x < std::min(kWidth, x0 + length) * scale; ++x) {
                grain[static_cast<std::size_t>(row) * width + x] += shade;
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        const double t = static_cast<double>(y) / (height - 1);
        // The first and last rows keep their colours exactly; the grain shows in between.
        const bool edge = y == 0 || y == height - 1;
        for (int x = 0; x < width; ++x) {
            const double speck =
                edge ? 0
                     : grain[static_cast<std::size_t>(y) * width + x] + random.between(-1.2, 1.2);
            int channel[3];
            for (int c = 0; c < 3; ++c) {
                const double value = kTop[c] + (kBottom[c] - kTop[c]) * t + speck;
                channel[c] = std::clamp(static_cast<int>(std::lround(value)), 0, 255);
            }
            image.setPixel(x, y, qRgb(channel[0], channel[1], channel[2]));
        }
    }
    return image;
}

} // namespace assetgen
