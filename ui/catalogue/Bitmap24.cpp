/*
 * Turns the bytes of an uncompressed 24-bit BMP into an RGB32 image. Header fields are read at
 * fixed offsets and checked first; they then give the place of each stored row, which is copied
 * pixel by pixel. A failed check returns a null image before pixel data is touched.
 */
#include "Bitmap24.h"

#include <QtEndian>
#include <cstdlib>

namespace pondwise::catalogue {

namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr quint32 kInfoHeaderSize = 40;
constexpr int kLargestSide = 1 << 14;

template <typename T> T little(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<T>(bytes.constData() + at);
}

} // namespace

QImage decodeBitmap24(const QByteArray& file) {
    // These 54 bytes cover the fixed offsets read below, since `little` itself checks no bounds.
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || !file.startsWith("BM")) {
        return {};
    }
    const quint32 pixelsAt = little<quint32>(file, 10);
    const quint32 headerSize = little<quint32>(file, 14);
    const qint32 width = little<qint32>(file, 18);
    const qint32 signedHeight = little<qint32>(file, 22);
    const quint16 planes = little<quint16>(file, 26);
    const quint16 bitsPerPixel = little<quint16>(file, 28);
    const quint32 compression = little<quint32>(file, 30);
    if (headerSize < kInfoHeaderSize || planes != 1 || bitsPerPixel != 24 || compression != 0 ||
        width <= 0 || width > kLargestSide || signedHeight == 0 ||
        std::abs(signedHeight) > kLargestSide) {
        return {};
    }
    // Rows are stored bottom first unless the height is negative, each padded to 4 bytes.
    const int height = std::abs(signedHeight);
    const bool bottomUp = signedHeight > 0;
    // Rounds up to a multiple of 4: a width of 5 takes 15 bytes, stored as 16.
    const qsizetype stride = (qsizetype{width} * 3 + 3) & ~qsizetype{3};
    // Pixels must start behind both headers and the padded rows must end inside the file.
    if (pixelsAt < kFileHeaderSize + headerSize || pixelsAt + stride * height > file.size()) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const uchar*>(file.constData()) + pixelsAt +
                             stride * (bottomUp ? height - 1 - y : y);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, source += 3) {
            // The file stores blue, green, red, while qRgb takes red first.
            target[x] = qRgb(source[2], source[1], source[0]);
        }
    }
    return image;
}

} // namespace pondwise::catalogue
