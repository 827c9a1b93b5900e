#pragma once

#include <QByteArray>
#include <QImage>

namespace pondwise::catalogue {

// An uncompressed 24-bit BMP file decoded straight into the format the windows paint
// (QImage::Format_RGB32), with no image plugin and no conversion. Any other file, or one whose
// header does not fit its bytes, gives a null image.
QImage decodeBitmap24(const QByteArray& file);

} // namespace pondwise::catalogue
