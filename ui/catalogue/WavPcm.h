#pragma once

#include <QByteArray>
#include <optional>

namespace pondwise {

// The sample format and the samples of a whole RIFF WAV file of uncompressed PCM.
struct WavPcm {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray samples;

    [[nodiscard]] int durationMs() const;
};

// Empty when the bytes are no RIFF WAV file, or hold a format other than 8- or 16-bit PCM.
std::optional<WavPcm> parseWav(const QByteArray& wav);

// The samples as signed 16-bit little-endian values: 8-bit sound servers handle badly (one fills
// an idle 8-bit stream with a full-scale buzz), 16-bit ones all handle alike.
QByteArray toSigned16(const WavPcm& pcm);

} // namespace pondwise
