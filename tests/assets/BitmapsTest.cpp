// The board, banner and pond are drawn from these pictures: the game relies on their
// sizes, on 24-bit colour, and on the colours it prints over or paints next to them.
#include "AssetCatalogue.h"
#include "Bitmap24.h"

#include <QFile>
#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

using pondwise::catalogue::bitmap;

// qRgb sets alpha to 255, and QImage::pixel reports 255 for a picture without an alpha channel, so
// these can be compared with pixels directly.
const QRgb kBoardGreen = qRgb(125, 198, 34);
const QRgb kPondBlue = qRgb(63, 187, 239);
const QRgb kSignOrange = qRgb(245, 183, 87);
const QRgb kWhite = qRgb(255, 255, 255);

struct BitmapSize {
    int number;
    int width;
    int height;
};

class EveryBitmap : public ::testing::TestWithParam<BitmapSize> {};

// Checks one picture in three stages: the decoded image, the header of the stored file, and then
// every pixel against a second decoder. The early assertions stop the test before the header is
// read from a file that did not open or is too short.
TEST_P(EveryBitmap, HasItsSizeInTwentyFourBitColour) {
    const BitmapSize expected = GetParam();
    const QImage image = bitmap(expected.number);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(expected.width, expected.height));
    EXPECT_TRUE(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_RGB888)
        << image.format();

    // The stored file itself is a 24-bit BMP.
    QFile file(QStringLiteral(":/pondwise/bitmaps/%1.bmp").arg(expected.number));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Thirty bytes reach just far enough: the bit count is the two-byte field at offset 28.
    const QByteArray header = file.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_TRUE(header.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 28), 24);

    // Decoded by hand, pixel for pixel what Qt's own reader makes of the file.
    file.seek(0);
    // Reading must restart at the first byte, since 30 bytes were already taken for the header;
    // Qt's reader could not recognise a file without its start.
    const QByteArray bytes = file.readAll();
    // QImage's comparison is false for images of different formats, even if the colours agree, so
    // the result of Qt's reader is converted first.
    EXPECT_EQ(image, QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryBitmap,
                         ::testing::Values(BitmapSize{101, 600, 80}, BitmapSize{102, 425, 470},
                                           BitmapSize{300, 70, 45}, BitmapSize{301, 70, 45},
                                           BitmapSize{302, 70, 45}, BitmapSize{204, 41, 40},
                                           BitmapSize{214, 34, 41}, BitmapSize{224, 39, 40},
                                           BitmapSize{234, 32, 40}, BitmapSize{244, 40, 40}),
                         [](const auto& test) { return std::to_string(test.param.number); });

// The same pictures drawn for sharper screens: at twice and three times the size, each line
// drawn at that size, so they are the pictures of the first set, only finer.
struct SharperBitmap {
    int number;
    int scale;
};

// How far apart two pictures of one size are: the mean difference of their channels, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * left.width() * left.height());
}

// The share of a picture's blocks of `side` x `side` pixels that hold more than one colour.
double mixedBlocks(const QImage& picture, int side) {
    int mixed = 0;
    int blocks = 0;
    for (int top = 0; top + side <= picture.height(); top += side) {
        for (int left = 0; left + side <= picture.width(); left += side, ++blocks) {
            const QRgb first = picture.pixel(left, top);
            bool same = true;
            for (int y = top; y < top + side && same; ++y) {
                for (int x = left; x < left + side && same; ++x) {
                    same = picture.pixel(x, y) == first;
                }
            }
            mixed += same ? 0 : 1;
        }
    }
    return static_cast<double>(mixed) / blocks;
}

class EverySharperBitmap : public ::testing::TestWithParam<SharperBitmap> {};

TEST_P(EverySharperBitmap, IsTheSamePictureDrawnAtItsScale) {
    const auto [number, scale] = GetParam();
    const QImage small = bitmap(number);
    const QImage sharp = bitmap(number, scale);
    ASSERT_FALSE(sharp.isNull());
    EXPECT_EQ(sharp.size(), small.size() * scale);
    // It paints at the size of the first set.
    EXPECT_EQ(sharp.devicePixelRatio(), scale);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(small.size()));
    EXPECT_EQ(sharp.format(), QImage::Format_RGB32);

    // Made small again it looks like the first set's picture (another picture of the set is
    // tens of levels away)...
    const QImage shrunk =
        sharp.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDifference(shrunk, small), 4.0);
    // ...but it is no enlargement of it: in an enlargement every block of scale x scale pixels
    // is one colour.
    EXPECT_GT(mixedBlocks(sharp, scale), 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, EverySharperBitmap,
    ::testing::Values(SharperBitmap{101, 2}, SharperBitmap{101, 3}, SharperBitmap{102, 2},
                      SharperBitmap{102, 3}, SharperBitmap{300, 2}, SharperBitmap{300, 3},
                      SharperBitmap{301, 2}, SharperBitmap{301, 3}, SharperBitmap{302, 2},
                      SharperBitmap{302, 3}, SharperBitmap{204, 2}, SharperBitmap{204, 3},
                      SharperBitmap{214, 2}, SharperBitmap{214, 3}, SharperBitmap{224, 2},
                      SharperBitmap{224, 3}, SharperBitmap{234, 2}, SharperBitmap{234, 3},
                      SharperBitmap{244, 2}, SharperBitmap{244, 3}),
    [](const auto& test) {
        return std::to_string(test.param.number) + "at" + std::to_string(test.param.scale);
    });

// Averages qGray, which weighs red, green and blue as 11, 16 and 5 parts of 32, over one row. The
// banner's top colour (141, 141, 166) gives 144 and its last (233, 229, 221) gives 229. The image
// must not be null, or the division is by zero.
double rowBrightness(const QImage& image, int y) {
    double sum = 0;
    for (int x = 0; x < image.width(); ++x) {
        sum += qGray(image.pixel(x, y));
    }
    return sum / image.width();
}

// The colours the game prints over or paints next to hold in every set, each picture's places
// given in its own units and looked at in the set's pixels.
using pondwise::catalogue::kBitmapScales;

TEST(Banner, RunsFromGreyishVioletAtTheTopToCreamAtTheLastRow) {
    for (int scale : kBitmapScales) {
        const QImage banner = bitmap(101, scale);
        ASSERT_FALSE(banner.isNull()) << scale;
        const int last = banner.height() - 1;
        for (int x : {0, 1, 150, 299, 451, 599}) {
            EXPECT_EQ(banner.pixel(x * scale, 0), qRgb(141, 141, 166))
                << "top row, x " << x << " at scale " << scale;
            EXPECT_EQ(banner.pixel(x * scale, last), qRgb(233, 229, 221))
                << "last row, x " << x << " at scale " << scale;
        }
        // Lighter all the way down, grain or not.
        for (int y = 10; y < 80; y += 10) {
            EXPECT_GT(rowBrightness(banner, y * scale), rowBrightness(banner, (y - 10) * scale))
                << "row " << y << " at scale " << scale;
        }
    }
}

TEST(FrogMother, SitsInLightBlueWaterWithTheSignAtTheTopLeft) {
    for (int scale : kBitmapScales) {
        const QImage frog = bitmap(300, scale);
        ASSERT_FALSE(frog.isNull()) << scale;
        for (QPoint water : {QPoint(67, 2), QPoint(30, 2), QPoint(1, 30), QPoint(2, 43),
                             QPoint(67, 30), QPoint(1, 10), QPoint(12, 1), QPoint(12, 20)}) {
            EXPECT_EQ(frog.pixel(water * scale), kPondBlue)
                << "water at " << water.x() << "," << water.y() << " at scale " << scale;
        }
        // The answer is printed here: nothing of the frog may reach into it.
        for (int y = 5 * scale; y < 17 * scale; ++y) {
            for (int x = 5 * scale; x < 22 * scale; ++x) {
                ASSERT_EQ(frog.pixel(x, y), kSignOrange)
                    << "sign at " << x << "," << y << " at scale " << scale;
            }
        }
        // The sign's edge: 23 x 17 pixels from (2, 2).
        for (QPoint edge : {QPoint(2, 10), QPoint(24, 6), QPoint(12, 2), QPoint(12, 18)}) {
            EXPECT_NE(frog.pixel(edge * scale), kPondBlue)
                << edge.x() << "," << edge.y() << " at scale " << scale;
        }
    }
}

TEST(FallingTadpole, HasAWhiteQuestionFieldAndTheBoardGreenAroundTheTadpole) {
    for (int scale : kBitmapScales) {
        const QImage tadpole = bitmap(301, scale);
        ASSERT_FALSE(tadpole.isNull()) << scale;
        int tadpolePixels = 0;
        for (int y = 0; y < 45 * scale; ++y) {
            for (int x = 0; x < 70 * scale; ++x) {
                const QRgb pixel = tadpole.pixel(x, y);
                if (x < 36 * scale && y < 23 * scale) {
                    ASSERT_EQ(pixel, kWhite)
                        << "question field at " << x << "," << y << " at scale " << scale;
                } else if (x < 37 * scale || y >= 36 * scale || y < 10 * scale) {
                    ASSERT_EQ(pixel, kBoardGreen)
                        << "background at " << x << "," << y << " at scale " << scale;
                } else if (qBlue(pixel) > qGreen(pixel) && qRed(pixel) > qGreen(pixel)) {
                    ++tadpolePixels;
                }
            }
        }
        EXPECT_GT(tadpolePixels, 150 * scale * scale) << "a purple tadpole right of the field";
    }
}

TEST(Portraits, StandOnTheBannersGradient) {
    for (int scale : kBitmapScales) {
        const QImage banner = bitmap(101, scale);
        for (int number : {204, 214, 224, 234, 244}) {
            const QImage portrait = bitmap(number, scale);
            ASSERT_FALSE(portrait.isNull()) << number << " at scale " << scale;
            const int right = portrait.width() - 1;
            EXPECT_EQ(portrait.pixel(0, 0), banner.pixel(0, 0)) << number << " at " << scale;
            EXPECT_EQ(portrait.pixel(right, 0), banner.pixel(right, 0))
                << number << " at " << scale;
        }
    }
}

// The first frame's pictures are decoded on another thread while the program starts: the
// window must then get that very image, not decode the file a second time.
TEST(Bitmaps, OnePreparedAheadOnAnotherThreadIsHandedOutAsItIs) {
    using pondwise::catalogue::prepareBitmap;
    // Fetched before anything is prepared, so it can serve as the reference for the pixels of the
    // prepared image.
    const QImage decodedNow = bitmap(244);
    // Copies of a QImage share one cache key while separately decoded images get different ones,
    // which makes the key a test of identity rather than of content.
    EXPECT_NE(bitmap(244).cacheKey(), decodedNow.cacheKey()) << "each call decodes anew";

    // Joining first guarantees that the preparation is complete before the picture is asked for,
    // so the result does not depend on timing.
    std::thread([] { prepareBitmap(244); }).join();
    const QImage first = bitmap(244);
    const QImage second = bitmap(244);
    // Equal keys show that two calls in a row both got the prepared image; the next check shows
    // that its content is right too.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(first, decodedNow);

    // Preparing a number without a picture must be harmless and must not make the later request
    // return anything but a null image.
    std::thread([] { prepareBitmap(9999); }).join();
    EXPECT_TRUE(bitmap(9999).isNull());
}

TEST(Bitmaps, AnUnknownNumberGivesANullImage) {
    for (int number : {0, -1, 100, 103, 104, 200, 254, 303, 101000}) {
        EXPECT_TRUE(bitmap(number).isNull()) << number;
        EXPECT_TRUE(bitmap(number, 2).isNull()) << number;
    }
}

TEST(Bitmaps, AScaleThatIsNoSetGivesANullImage) {
    for (int scale : {0, -1, 4, 6}) {
        EXPECT_TRUE(bitmap(300, scale).isNull()) << scale;
    }
}

// A small 24-bit BMP by hand: 3 x 2 pixels, whose rows need padding, stored either way up.
QByteArray smallBitmap(bool topDown) {
    const int width = 3;
    const int height = 2;
    // Three pixels of three bytes make 9 bytes, and BMP rows are padded to a multiple of four,
    // hence 12. The whole file is 54 + 2 * 12 = 78 bytes.
    const int stride = 12;
    QByteArray file(54 + stride * height, '\0');
    auto put32 = [&file](int at, quint32 value) { qToLittleEndian(value, file.data() + at); };
    auto put16 = [&file](int at, quint16 value) { qToLittleEndian(value, file.data() + at); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<quint32>(file.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header. Fields not
    // written here stay zero, among them the compression at offset 30, which means uncompressed.
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A negative height marks rows stored from the top down; the cast keeps its two's complement
    // bits.
    put32(22, static_cast<quint32>(topDown ? -height : height));
    put16(26, 1);
    put16(28, 24);
    for (int i = 54; i < file.size(); ++i) {
        // Keeps the low byte of the product, so neighbouring bytes differ: offset 54 gives 206 and
        // 55 gives 243. The padding is filled as well, so a decoder that takes it for pixels
        // produces a different picture.
        file[i] = static_cast<char>(i * 37);
    }
    return file;
}

TEST(HandDecodedBitmap, MatchesQtsReaderEitherWayUp) {
    for (const bool topDown : {false, true}) {
        const QByteArray file = smallBitmap(topDown);
        const QImage decoded = pondwise::catalogue::decodeBitmap24(file);
        ASSERT_FALSE(decoded.isNull()) << topDown;
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        EXPECT_EQ(decoded, QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32))
            << topDown;
    }
}

// What it cannot decode safely it refuses, so that the catalogue falls back to Qt's reader.
TEST(HandDecodedBitmap, RefusesWhatIsNotAPlainTwentyFourBitFile) {
    const QByteArray good = smallBitmap(false);
    // Spoils a single byte in a copy, so each case differs from a decodable file in one respect
    // only.
    auto changed = [&good](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The values are chosen by field: offset 20 for the pixels lies inside the 54 header bytes,
    // and 0x7f in the top byte of the width turns 3 into 2130706435, whose row size in bytes no
    // longer fits in 32 bits.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() - 1)},
        {"header only", good.left(54)},
        {"not BM", changed(0, 'X')},
        {"8 bits", changed(28, 8)},
        {"compressed", changed(30, 1)},
        {"pixels before the header ends", changed(10, 20)},
        {"no width", changed(18, 0)},
        {"huge width", changed(21, 0x7f)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_TRUE(pondwise::catalogue::decodeBitmap24(bytes).isNull()) << name;
    }
}

} // namespace
