/*
 * Writes a 44-byte header field by field and then the samples, with a zero byte after an odd
 * count, because RIFF chunks start on even positions.
 */
#include "Files.h"

#include <QDataStream>
#include <QIODevice>

namespace assetgen {

QByteArray wavFile(const std::vector<std::uint8_t>& samples, int sampleRate) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto dataSize = static_cast<quint32>(samples.size());
    const bool padded = dataSize % 2 != 0;
    out.writeRawData("RIFF", 4);
    // Counts everything after this field, padding included, while the data size leaves the padding
    // out: three samples give 40 and 3.
    out << static_cast<quint32>(36 + dataSize + (padded ? 1 : 0));
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // The rate appears twice because one-byte mono samples make bytes per second equal samples per
    // second.
    out << quint32(16) << quint16(1) << quint16(1) << static_cast<quint32>(sampleRate)
        << static_cast<quint32>(sampleRate) << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    out << dataSize;
    out.writeRawData(reinterpret_cast<const char*>(samples.data()), static_cast<int>(dataSize));
    if (padded) {
        out << quint8(0);
    }
    return bytes;
}

} // namespace assetgen
