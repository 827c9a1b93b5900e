#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace assetgen {

// One picture for a reviewer: every committed bitmap and icon at 1x and 4x beside its
// number, two board cells with an answer and a question printed as the game prints them,
// and the given plots of the sounds.
QImage makeContactSheet(const QString& assetsDir, const QStringList& soundPlots);

} // namespace assetgen
