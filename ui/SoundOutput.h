#pragma once

#include <QByteArray>

namespace pondwise {

// Where the sound player sends its samples. The one implementation lives in the sound library,
// which the player loads only at its first sound, so that the audio stack is no part of the
// program's start-up.
class SoundOutput {
  public:
    SoundOutput() = default;
    virtual ~SoundOutput() = default;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Plays signed 16-bit little-endian samples, cutting off the sound still playing.
    virtual void start(const QByteArray& samples, int sampleRate, int channels) = 0;
    // Cuts off the sound still playing, and one still on its way to being heard.
    virtual void stop() = 0;
};

// The sound library's one entry point: a new output, owned by the caller.
using SoundOutputFactory = SoundOutput* (*)();
inline constexpr const char* kSoundOutputFactoryName = "pondwise_new_sound_output";

} // namespace pondwise
