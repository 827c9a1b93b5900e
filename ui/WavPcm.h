#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <optional>

namespace pondwise {

// The sample format and the samples of a whole RIFF WAV file of uncompressed PCM.
struct WavPcm {
    QAudioFormat format;
    QByteArray samples;
};

// Empty when the bytes are no RIFF WAV file, or hold a format other than 8- or 16-bit PCM.
std::optional<WavPcm> parseWav(const QByteArray& wav);

} // namespace pondwise
