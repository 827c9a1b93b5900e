/*
 * Works out how long a WAV plays from its chunk headers, without converting samples: the length of
 * the first "data" chunk is divided by the byte rate that "fmt " states. A data chunk met while
 * that rate is still 0 gives 0.
 */
#include "AssetCatalogue.h"

#include <QtEndian>
#include <algorithm>

namespace pondwise::catalogue {

namespace {

quint32 readLittle32(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 readLittle16(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

constexpr quint16 kPcmFormat = 1;

} // namespace

int soundDurationMs(const QByteArray& wav) {
    const qint64 size = wav.size();
    if (size < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") {
        return 0;
    }
    quint32 bytesPerSecond = 0;
    // Chunks may come in any order and sizes may lie: every read is checked against the end.
    qint64 at = 12;
    while (at + 8 <= size) {
        const QByteArray id = wav.mid(at, 4);
        const qint64 length = readLittle32(wav, at + 4);
        const qint64 body = at + 8;
        if (id == "fmt ") {
            // The 16 bytes must be both claimed by the chunk and present, as the reads below check
            // nothing.
            if (length < 16 || body + 16 > size) {
                return 0;
            }
            const quint16 format = readLittle16(wav, body);
            const quint16 channels = readLittle16(wav, body + 2);
            if (format != kPcmFormat || channels == 0) {
                return 0;
            }
            bytesPerSecond = readLittle32(wav, body + 8);
        } else if (id == "data") {
            if (bytesPerSecond == 0) {
                return 0;
            }
            const qint64 playable = std::min(length, size - body);
            // Multiplying first, in 64 bits, keeps parts of a second: 11025 bytes at 22050 a
            // second give 500.
            return static_cast<int>(playable * 1000 / bytesPerSecond);
        }
        // An odd chunk has a padding byte, so a length of 5 moves on by 6.
        at = body + length + (length % 2);
    }
    return 0;
}

} // namespace pondwise::catalogue
