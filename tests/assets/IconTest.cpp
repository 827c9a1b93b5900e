// Every window shows the icon; desktops ask for it in several sizes.
#include "AssetCatalogue.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using pondwise::catalogue::appIcon;
using pondwise::catalogue::iconFile;

// Checks the application icon by sampling a few pixels rather than comparing whole pictures. The
// QIcon from appIcon is rendered and sampled at two sizes. The bytes from iconFile are first
// walked by hand, directory entry by entry and into each transparency mask, and then decoded
// through Qt. Sample points are given on a 32 x 32 grid with y downwards, and the colour tests
// leave room for shading.
bool greenish(QRgb c) {
    return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40;
}
// Both red and blue must beat green by more than 80, so greys, plain red and plain blue fail.
bool magentaish(QRgb c) {
    return qRed(c) > qGreen(c) + 80 && qBlue(c) > qGreen(c) + 80;
}

TEST(Icon, ComesInEverySizeADesktopAsksFor) {
    const QIcon icon = appIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 32, 48, 64, 96, 128}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }
}

TEST(Icon, ShowsGreenBlocksLowerLeftAndAMagentaBlockUpperRightOnNothing) {
    for (int size : {32, 128}) {
        const QImage image = appIcon().pixmap(size, size).toImage();
        // The samples below would fall outside a smaller picture, so a wrong size ends the test
        // here.
        ASSERT_EQ(image.size(), QSize(size, size));
        ASSERT_TRUE(image.hasAlphaChannel());
        // Scales grid points to the rendered size: at 128 the unit is 4, so at(23, 12) reads pixel
        // (92, 48).
        const double unit = size / 32.0;
        auto at = [&](double x, double y) {
            return image.pixel(static_cast<int>(x * unit), static_cast<int>(y * unit));
        };
        EXPECT_EQ(qAlpha(at(31, 31)), 0) << size;
        EXPECT_EQ(qAlpha(at(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(at(24, 28)), 0) << size;
        EXPECT_TRUE(greenish(at(9, 26))) << size;
        EXPECT_TRUE(greenish(at(9, 15))) << size;
        EXPECT_TRUE(magentaish(at(23, 12))) << size;
    }
}

// The ICO images are 32 x 32 with colour rows and then a 1-bit mask (1 = transparent),
// both stored bottom-up.
bool maskedOut(const QByteArray& ico, quint32 imageOffset, int x, int y) {
    const char* header = ico.constData() + imageOffset;
    const quint32 headerSize = qFromLittleEndian<quint32>(header);
    const int bits = qFromLittleEndian<quint16>(header + 14);
    // A palette entry takes 4 bytes: 4 bits give 4 << 4 = 64 bytes for 16 colours, 24 bits have
    // none.
    const quint32 paletteSize = bits <= 8 ? 4u << bits : 0;
    // Rows are padded to whole 4-byte words: 96 bytes at 24 bits, 16 at 4 bits.
    const int colourRowBytes = (32 * bits + 31) / 32 * 4;
    const quint32 mask = imageOffset + headerSize + paletteSize + 32 * colourRowBytes;
    // A mask row is 4 bytes, lowest row first: pixel (9, 26) is in byte 5 * 4 + 1 = 21, under bit
    // 0x40.
    const char row = ico.at(mask + (31 - y) * 4 + x / 8);
    return (row & (0x80 >> (x % 8))) != 0;
}

TEST(Icon, IcoFileHoldsTheTrueColourAndSixteenColourPictures) {
    const QByteArray ico = iconFile();
    // The 6-byte header and two 16-byte entries must be there before the raw reads below.
    ASSERT_GE(ico.size(), 6 + 2 * 16);
    const char* bytes = ico.constData();
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 2), 1) << "an icon, not a cursor";
    ASSERT_EQ(qFromLittleEndian<quint16>(bytes + 4), 2);
    QList<int> depths;
    for (int i = 0; i < 2; ++i) {
        const char* entry = bytes + 6 + i * 16;
        EXPECT_EQ(static_cast<unsigned char>(entry[0]), 32);
        EXPECT_EQ(static_cast<unsigned char>(entry[1]), 32);
        depths << qFromLittleEndian<quint16>(entry + 6);
        const quint32 size = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        ASSERT_LE(offset + size, static_cast<quint32>(ico.size()));
        EXPECT_TRUE(maskedOut(ico, offset, 31, 31)) << "image " << i;
        EXPECT_TRUE(maskedOut(ico, offset, 0, 0)) << "image " << i;
        EXPECT_FALSE(maskedOut(ico, offset, 9, 26)) << "image " << i;
        EXPECT_FALSE(maskedOut(ico, offset, 23, 12)) << "image " << i;
    }
    // The order counts too: the 24-bit picture comes first.
    EXPECT_EQ(depths, (QList<int>{24, 4}));

    // Qt reads both pictures (it honours the mask only for the 16-colour one).
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ICO");
    ASSERT_EQ(reader.imageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage decoded = reader.read();
        ASSERT_EQ(decoded.size(), QSize(32, 32)) << i;
        EXPECT_TRUE(greenish(decoded.pixel(9, 26))) << i;
        EXPECT_TRUE(magentaish(decoded.pixel(23, 12))) << i;
    }
}

} // namespace
