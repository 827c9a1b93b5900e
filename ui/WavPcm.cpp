/*
 * Walks the chunks of a RIFF WAVE byte array and joins the format found in "fmt " with the bytes
 * of "data". parseWav checks that enough bytes are there before formatFrom reads its fixed
 * offsets, and the first data chunk that follows an accepted format ends the walk.
 */
#include "WavPcm.h"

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

// Reads up to offset 15 without a bounds check, so the caller must have 16 bytes at `fmt`.
std::optional<QAudioFormat> formatFrom(const char* fmt) {
    const quint16 tag = readU16(fmt);
    const quint16 channels = readU16(fmt + 2);
    const quint32 rate = readU32(fmt + 4);
    const quint16 bits = readU16(fmt + 14);
    if (tag != kPcmTag || channels == 0 || rate == 0 || (bits != 8 && bits != 16)) {
        return std::nullopt;
    }
    QAudioFormat format;
    format.setChannelCount(channels);
    format.setSampleRate(static_cast<int>(rate));
    // WAV keeps 8-bit samples unsigned and 16-bit samples signed.
    format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

} // namespace

std::optional<WavPcm> parseWav(const QByteArray& wav) {
    if (wav.size() < kRiffHeaderSize || !wav.startsWith("RIFF") ||
        wav.mid(8, 4) != QByteArrayLiteral("WAVE")) {
        return std::nullopt;
    }
    std::optional<QAudioFormat> format;
    qsizetype at = kRiffHeaderSize;
    while (at + kChunkHeaderSize <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = readU32(wav.constData() + at + 4);
        const qsizetype body = at + kChunkHeaderSize;
        // A chunk size larger than the file is cut to what is left: 1000 claimed with 600
        // remaining gives 600.
        const qsizetype available = std::min(size, wav.size() - body);
        if (id == "fmt " && available >= kFmtMinimumSize) {
            // A rejected format empties `format` again, so a data chunk after it is passed over.
            format = formatFrom(wav.constData() + body);
        } else if (id == "data" && format) {
            return WavPcm{*format, wav.mid(body, available)};
        }
        // Chunks are padded to an even length.
        at = body + size + (size % 2);
    }
    return std::nullopt;
}

} // namespace pondwise
