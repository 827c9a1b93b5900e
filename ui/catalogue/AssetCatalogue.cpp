#include "AssetCatalogue.h"

#include "Bitmap24.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

// Resources compiled into a static library are dropped by the linker unless something
// refers to their initialiser, and the macro that does so must stand outside a namespace.
static void initialisePondwiseResources() {
    Q_INIT_RESOURCE(pondwise);
}

namespace pondwise::catalogue {

namespace {

void ensureResources() {
    static const bool initialised = (initialisePondwiseResources(), true);
    (void)initialised;
}

QString resourcePath(const char* folder, int number, const char* suffix) {
    return QStringLiteral(":/pondwise/%1/%2.%3")
        .arg(QLatin1String(folder))
        .arg(number)
        .arg(QLatin1String(suffix));
}

QByteArray resourceBytes(const QString& path) {
    ensureResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The built-in bitmaps are read in place and decoded by hand: no image plugin is loaded for the
// pictures of the first frame.
QImage decodedBmp(int number) {
    ensureResources();
    const QString path = resourcePath("bitmaps", number, "bmp");
    const QResource stored(path);
    if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression) {
        const QByteArray bytes = QByteArray::fromRawData(
            reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()));
        if (QImage decoded = decodeBitmap24(bytes); !decoded.isNull()) {
            return decoded;
        }
    }
    const QImage image(path);
    if (image.isNull() || image.format() == QImage::Format_RGB32) {
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// The sharper sets are PNG, read as PNG and nothing else (see appIcon()).
QImage decodedPng(int number, int scale) {
    ensureResources();
    QImageReader reader(QStringLiteral(":/pondwise/bitmaps/%1@%2x.png").arg(number).arg(scale),
                        "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        return image;
    }
    if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    image.setDevicePixelRatio(scale);
    return image;
}

QImage decodedBitmap(int number, int scale) {
    if (scale == 1) {
        return decodedBmp(number);
    }
    if (std::find(std::begin(kBitmapScales), std::end(kBitmapScales), scale) ==
        std::end(kBitmapScales)) {
        return {};
    }
    return decodedPng(number, scale);
}

struct PreparedBitmaps {
    std::mutex mutex;
    std::map<std::pair<int, int>, QImage> images; // by number and scale
};

PreparedBitmaps& prepared() {
    static PreparedBitmaps bitmaps;
    return bitmaps;
}

} // namespace

void prepareBitmap(int number, int scale) {
    QImage image = decodedBitmap(number, scale);
    const std::lock_guard lock(prepared().mutex);
    prepared().images.insert_or_assign({number, scale}, std::move(image));
}

QImage bitmap(int number, int scale) {
    {
        const std::lock_guard lock(prepared().mutex);
        if (const auto found = prepared().images.find({number, scale});
            found != prepared().images.end()) {
            return found->second;
        }
    }
    return decodedBitmap(number, scale);
}

QByteArray sound(int number) {
    return resourceBytes(resourcePath("sounds", number, "wav"));
}

// Read as PNG and nothing else: a reader free to guess loads every image plugin to ask each
// whether it knows the file. The 256-pixel icon is the desktop's, for its launchers (the package
// puts it in the icon theme): every window sends each size of its icon to the window system, and
// that one alone would be a quarter of a megabyte for a title bar.
QIcon appIcon() {
    ensureResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 96, 128}) {
        QImageReader reader(QStringLiteral(":/pondwise/icon/pondwise-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        if (const QImage image = reader.read(); !image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

QByteArray iconFile() {
    return resourceBytes(QStringLiteral(":/pondwise/icon/pondwise.ico"));
}

} // namespace pondwise::catalogue
