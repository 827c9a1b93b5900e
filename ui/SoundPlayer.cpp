#include "SoundPlayer.h"

#include "PrivateLibraryFolders.h"
#include "SoundOutput.h"
#include "WavPcm.h"
#include "catalogue/AssetCatalogue.h"

#include <QDir>
#include <QFileInfo>

namespace pondwise {

SoundPlayer::SoundPlayer() : SoundPlayer(privateLibraryFolders()) {}

SoundPlayer::SoundPlayer(QStringList libraryFolders) : libraryFolders_(std::move(libraryFolders)) {}

SoundPlayer::SoundPlayer(std::unique_ptr<SoundOutput> output)
    : outputLookedFor_(true), output_(std::move(output)) {}

SoundPlayer::~SoundPlayer() = default;

// The output is never loaded for this: a player that has not sounded yet has nothing to stop.
void SoundPlayer::setMuted(bool muted) {
    muted_ = muted;
    if (muted_ && output_) {
        output_->stop();
    }
}

void SoundPlayer::hush() {
    if (output_) {
        output_->stop();
    }
}

int SoundPlayer::play(int number) {
    const Samples& samples = samplesOf(number);
    // A muted game never loads the sound library; its waits keep their lengths all the same.
    if (samples.sampleRate <= 0 || muted_) {
        return samples.durationMs;
    }
    ++soundsSent_;
    if (!outputLookedFor_) {
        loadOutput();
    }
    if (output_) {
        output_->start(samples.signed16, samples.sampleRate, samples.channels);
    }
    return samples.durationMs;
}

// Looked for once: a library that is missing or will not load stays so for the whole run.
void SoundPlayer::loadOutput() {
    outputLookedFor_ = true;
    for (const QString& folder : libraryFolders_) {
        const QString path = QDir(folder).filePath(QLatin1String(kSoundLibraryFile));
        if (!QFileInfo::exists(path)) {
            continue;
        }
        library_.setFileName(path);
        if (!library_.load()) {
            continue;
        }
        if (auto factory =
                reinterpret_cast<SoundOutputFactory>(library_.resolve(kSoundOutputFactoryName))) {
            output_.reset(factory());
            return;
        }
        library_.unload();
    }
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
