/*
 * Picks a picture set by pixel ratio, then rescales the catalogue's bitmap only when that set's
 * picture reports a different ratio.
 */
#include "ShownBitmap.h"

#include "AssetCatalogue.h"

#include <QtGlobal>
#include <utility>

int expectedPictureSet(qreal ratio) {
    const std::pair<qreal, int> sets[] = {{1, 1}, {1.25, 2}, {1.5, 2}, {2, 2}, {2.5, 3}, {3, 3}};
    for (const auto& [setRatio, set] : sets) {
        if (qFuzzyCompare(ratio, setRatio)) {
            return set;
        }
    }
    qFatal("no set of pictures is known for a device pixel ratio of %g", ratio);
}

QImage shownBitmap(int number, qreal ratio) {
    QImage picture = pondwise::catalogue::bitmap(number, expectedPictureSet(ratio));
    // At ratio 1.25 the set is 2; if its picture reports ratio 2, 200 pixels make 100 logical
    // ones, scaled to 125.
    if (!picture.isNull() && !qFuzzyCompare(ratio, picture.devicePixelRatio())) {
        const QSizeF size = picture.deviceIndependentSize();
        picture = picture.scaled(qRound(size.width() * ratio), qRound(size.height() * ratio),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}
