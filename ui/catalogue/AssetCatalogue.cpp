#include "AssetCatalogue.h"

#include <QFile>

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

} // namespace

QImage bitmap(int number) {
    ensureResources();
    const QImage image(resourcePath("bitmaps", number, "bmp"));
    if (image.isNull() || image.format() == QImage::Format_RGB32) {
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray sound(int number) {
    return resourceBytes(resourcePath("sounds", number, "wav"));
}

QString text(int number) {
    return QString::fromUtf8(resourceBytes(resourcePath("texts", number, "txt")));
}

QIcon appIcon() {
    ensureResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/pondwise/icon/pondwise-%1.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

QByteArray iconFile() {
    return resourceBytes(QStringLiteral(":/pondwise/icon/pondwise.ico"));
}

} // namespace pondwise::catalogue
