#include "SoundPlayer.h"

#include "PulseOutput.h"
#include "WavPcm.h"
#include "catalogue/AssetCatalogue.h"

namespace pondwise {

SoundPlayer::SoundPlayer() : output_(std::make_unique<PulseOutput>()) {}

SoundPlayer::~SoundPlayer() = default;

int SoundPlayer::play(int number) {
    const Samples& samples = samplesOf(number);
    if (samples.sampleRate > 0 && !muted_) {
        ++soundsSent_;
        output_->start(samples.signed16, samples.sampleRate, samples.channels);
    }
    return samples.durationMs;
}

// Bytes that are no PCM WAV give silence that lasts as long as their header says.
const SoundPlayer::Samples& SoundPlayer::samplesOf(int number) {
    if (const auto found = samples_.find(number); found != samples_.end()) {
        return found->second;
    }
    const QByteArray wav = catalogue::sound(number);
    Samples samples;
    samples.durationMs = catalogue::soundDurationMs(wav);
    if (const std::optional<WavPcm> pcm = parseWav(wav)) {
        samples.signed16 = toSigned16(*pcm);
        samples.sampleRate = pcm->sampleRate;
        samples.channels = pcm->channels;
    }
    return samples_.emplace(number, std::move(samples)).first->second;
}

} // namespace pondwise
