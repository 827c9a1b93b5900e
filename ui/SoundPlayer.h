#pragma once

#include <QByteArray>
#include <map>
#include <memory>

namespace pondwise {

class PulseOutput;

// Plays the built-in sounds from memory, one at a time: a new sound cuts off the one still
// playing. Playing never runs the event loop and never waits for the sound output; where there
// is none, the sounds are silent and still last as long.
class SoundPlayer {
  public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts sound `number` and returns at once with how long it lasts, in milliseconds.
    // While muted nothing is heard, but the length is the same, so no wait changes.
    int play(int number);

    void setMuted(bool muted) { muted_ = muted; }
    [[nodiscard]] bool muted() const { return muted_; }
    // How many sounds have been sent to the output so far.
    [[nodiscard]] int soundsSent() const { return soundsSent_; }

  private:
    struct Samples {
        QByteArray signed16;
        int sampleRate = 0;
        int channels = 0;
        int durationMs = 0;
    };

    // Each sound is converted once, at its first playing.
    const Samples& samplesOf(int number);

    std::map<int, Samples> samples_;
    std::unique_ptr<PulseOutput> output_;
    bool muted_ = false;
    int soundsSent_ = 0;
};

} // namespace pondwise
