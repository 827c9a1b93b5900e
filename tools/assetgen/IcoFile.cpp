/*
 * Builds the icon file in memory: each picture becomes one block of header, optional palette,
 * colour rows and mask rows, and a directory in front says where each block starts. Both blocks
 * are finished before the directory is written, because its entries need their sizes. The row code
 * takes the width as the side in both directions, so the pictures must be square. Colour rows and
 * mask rows use the same alpha threshold, so they agree on which pixels show.
 */
#include "Files.h"

#include <QDataStream>
#include <QIODevice>
#include <array>

namespace assetgen {

namespace {

// A colour's position here is the number stored in the 4-bit rows, and iconImage writes the table
// out in the same order.
constexpr std::array<QRgb, 16> kStandardPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// Compares squared distances in RGB. The largest possible, 3 * 255 * 255 = 195075, is far below
// the starting value, so entry 0 is taken first; on a tie the lower index stays.
int nearestInPalette(QRgb colour) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = qRed(colour) - qRed(kStandardPalette[i]);
        const int dg = qGreen(colour) - qGreen(kStandardPalette[i]);
        const int db = qBlue(colour) - qBlue(kStandardPalette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool opaque(const QImage& picture, int x, int y) {
    return qAlpha(picture.pixel(x, y)) >= 128;
}

// Rows are stored bottom-up and padded to whole 32-bit words.
QByteArray colourRows(const QImage& picture, int bitsPerPixel) {
    QByteArray rows;
    const int size = picture.width();
    // Rounds the bits up to whole 32-bit words: 32 pixels give 96 bytes at 24 bits and 16 bytes at
    // 4 bits.
    const int rowBytes = (size * bitsPerPixel + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            // Transparent pixels must be black, because icon colours are combined by XOR with the
            // background that the mask lets through.
            const QRgb colour = opaque(picture, x, y) ? picture.pixel(x, y) : qRgb(0, 0, 0);
            if (bitsPerPixel == 24) {
                row[x * 3] = static_cast<char>(qBlue(colour));
                row[x * 3 + 1] = static_cast<char>(qGreen(colour));
                row[x * 3 + 2] = static_cast<char>(qRed(colour));
            } else {
                const int index = nearestInPalette(colour);
                // Two pixels share a byte with the left one in the high half, so indexes 10 and 2
                // become 0xA2.
                row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            }
        }
        rows += row;
    }
    return rows;
}

QByteArray maskRows(const QImage& picture) {
    QByteArray rows;
    const int size = picture.width();
    const int rowBytes = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            if (!opaque(picture, x, y)) {
                // A set bit means transparent, and the leftmost pixel is the top bit: x = 10 sets
                // 0x20 in byte 1.
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        rows += row;
    }
    return rows;
}

QByteArray iconImage(const QImage& picture, int bitsPerPixel) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const QByteArray colours = colourRows(picture, bitsPerPixel);
    const QByteArray mask = maskRows(picture);
    const quint32 paletteSize = bitsPerPixel == 4 ? 16 : 0;
    // The height counts the colour rows and the mask rows together.
    out << quint32(40) << qint32(picture.width()) << qint32(picture.height() * 2) << quint16(1)
        << static_cast<quint16>(bitsPerPixel) << quint32(0)
        << static_cast<quint32>(colours.size() + mask.size()) << qint32(0) << qint32(0)
        << paletteSize << quint32(0);
    // Palette entries are stored blue first, with a fourth byte of zero.
    for (quint32 i = 0; i < paletteSize; ++i) {
        const QRgb c = kStandardPalette[i];
        out << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    }
    // Raw writes, since streaming a QByteArray with << would put its length in front.
    out.writeRawData(colours.constData(), static_cast<int>(colours.size()));
    out.writeRawData(mask.constData(), static_cast<int>(mask.size()));
    return bytes;
}

} // namespace

QByteArray icoFile(const QImage& fullColour, const QImage& sixteenColour) {
    const QByteArray images[] = {
        iconImage(fullColour.convertToFormat(QImage::Format_ARGB32), 24),
        iconImage(sixteenColour.convertToFormat(QImage::Format_ARGB32), 4)};
    const int bits[] = {24, 4};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(2);
    // The first block follows the 6-byte header and two 16-byte entries, at 38. For 32 x 32
    // pictures it takes 40 + 3072 + 128 = 3240 bytes, so the second starts at 3278.
    quint32 offset = 6 + 2 * 16;
    for (int i = 0; i < 2; ++i) {
        const QImage& picture = i == 0 ? fullColour : sixteenColour;
        out << static_cast<quint8>(picture.width()) << static_cast<quint8>(picture.height())
            << static_cast<quint8>(bits[i] == 4 ? 16 : 0) << quint8(0) << quint16(1)
            << static_cast<quint16>(bits[i]) << static_cast<quint32>(images[i].size()) << offset;
        offset += static_cast<quint32>(images[i].size());
    }
    // The blocks must follow in the order of their directory entries, or the offsets point at the
    // wrong one.
    for (const QByteArray& image : images) {
        out.writeRawData(image.constData(), static_cast<int>(image.size()));
    }
    return bytes;
}

} // namespace assetgen
