#include "SoundPlayer.h"

#include "WavPcm.h"
#include "catalogue/AssetCatalogue.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

namespace pondwise {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() {
    stop();
}

int SoundPlayer::play(int number) {
    stop();
    wav_ = catalogue::sound(number);
    const int durationMs = catalogue::soundDurationMs(wav_);
    const std::optional<WavPcm> pcm = parseWav(wav_);
    if (!pcm || !hasOutput()) {
        return durationMs;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(pcm->format)) {
        return durationMs;
    }
    samples_.setData(pcm->samples);
    samples_.open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, pcm->format);
    sink_->start(&samples_);
    return durationMs;
}

void SoundPlayer::stop() {
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    samples_.close();
}

// Asking for the outputs may connect to the sound server, so it waits for the first sound
// rather than slowing the start of the program.
bool SoundPlayer::hasOutput() {
    if (!hasOutput_) {
        hasOutput_ = !QMediaDevices::audioOutputs().isEmpty();
    }
    return *hasOutput_;
}

} // namespace pondwise
