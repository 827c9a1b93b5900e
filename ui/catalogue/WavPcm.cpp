/*
 * Splits a WAV byte array into its format and samples, then derives two things from the result:
 * its playing time and its samples widened to 16 bits. parseWav comes first; durationMs and
 * toSigned16 work on the fields it filled and do not look at the file again.
 */
#include "WavPcm.h"

#include "AssetCatalogue.h"

#include <QtEndian>

namespace pondwise {

namespace {

constexpr int kChunkHeaderSize = 8;
constexpr int kRiffHeaderSize = 12;
constexpr int kFmtMinimumSize = 16;
constexpr quint16 kPcmTag = 1;

quint16 readU16(const char* at) {
    return qFromLittleEndian<quint16>(at);
}
quint32 readU32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

// Leaves `samples` empty for parseWav to fill once it reaches the data chunk. The caller must have
// 16 readable bytes at `fmt`.
std::optional<WavPcm> formatFrom(const char* fmt) {
    const quint16 tag = readU16(fmt);
    const quint16 channels = readU16(fmt + 2);
    const quint32 rate = readU32(fmt + 4);
    const quint16 bits = readU16(fmt + 14);
    if (tag != kPcmTag || channels == 0 || rate == 0 || (bits != 8 && bits != 16)) {
        return std::nullopt;
    }
    WavPcm format;
    format.channels = channels;
    format.sampleRate = static_cast<int>(rate);
    format.bitsPerSample = bits;
    return format;
}

} // namespace

std::optional<WavPcm> parseWav(const QByteArray& wav) {
    if (wav.size() < kRiffHeaderSize || !wav.startsWith("RIFF") ||
        wav.mid(8, 4) != QByteArrayLiteral("WAVE")) {
        return std::nullopt;
    }
    std::optional<WavPcm> format;
    qsizetype at = kRiffHeaderSize;
    while (at + kChunkHeaderSize <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = readU32(wav.constData() + at + 4);
        const qsizetype body = at + kChunkHeaderSize;
        // A truncated file still yields the samples it holds, because the claimed size is limited
        // to the bytes left.
        const qsizetype available = std::min(size, wav.size() - body);
        if (id == "fmt " && available >= kFmtMinimumSize) {
            format = formatFrom(wav.constData() + body);
        } else if (id == "data" && format) {
            format->samples = wav.mid(body, available);
            return format;
        }
        // Chunks are padded to an even length.
        at = body + size + (size % 2);
    }
    return std::nullopt;
}

int WavPcm::durationMs() const {
    // Computed from the format fields, not from the header's own byte rate: 22050 Hz, 2 channels
    // and 16 bits make 88200 bytes a second, so 44100 bytes last 500 ms. A default WavPcm has a
    // rate of 0 and lasts 0.
    const qint64 bytesPerSecond = qint64{sampleRate} * channels * (bitsPerSample / 8);
    return bytesPerSecond > 0 ? static_cast<int>(samples.size() * 1000 / bytesPerSecond) : 0;
}

QByteArray toSigned16(const WavPcm& pcm) {
    if (pcm.bitsPerSample == 16) {
        return pcm.samples;
    }
    // WAV keeps 8-bit samples unsigned, centred on 128.
    QByteArray wide(pcm.samples.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < pcm.samples.size(); ++i) {
        // Shifts the centre to 0, then scales: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512, all within qint16.
        const auto value = static_cast<qint16>((static_cast<quint8>(pcm.samples[i]) - 128) * 256);
        // Written explicitly as little-endian, so the bytes are the same on a big-endian machine.
        qToLittleEndian(value, wide.data() + 2 * i);
    }
    return wide;
}

namespace catalogue {

int soundDurationMs(const QByteArray& wav) {
    const std::optional<WavPcm> pcm = parseWav(wav);
    return pcm ? pcm->durationMs() : 0;
}

} // namespace catalogue

} // namespace pondwise
