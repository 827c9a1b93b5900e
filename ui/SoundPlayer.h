#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QStringList>
#include <map>
#include <memory>

namespace pondwise {

class SoundOutput;

// Plays the built-in sounds from memory, one at a time: a new sound cuts off the one still
// playing. Playing never runs the event loop and never waits for the sound output; where there
// is none, the sounds are silent and still last as long.
//
// The output comes from the sound library, loaded at the first sound: the audio stack and its
// codecs cost a program that has not sounded yet nothing. Without the library the game is silent
// and keeps every wait.
class SoundPlayer {
  public:
    // Looks for the sound library beside the program, then where it is installed.
    SoundPlayer();
    // Looks for the sound library in these folders only, in this order.
    explicit SoundPlayer(QStringList libraryFolders);
    // Plays through `output`, which it owns; no library is looked for.
    explicit SoundPlayer(std::unique_ptr<SoundOutput> output);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts sound `number` and returns at once with how long it lasts, in milliseconds.
    // While muted nothing is heard, but the length is the same, so no wait changes.
    int play(int number);

    // Muting also cuts off the sound still playing: whoever switches the sound off expects
    // silence at once, not the rest of a two-second sound.
    void setMuted(bool muted);
    // Cuts off the sound still playing, as for a paused game.
    void hush();
    [[nodiscard]] bool muted() const { return muted_; }
    // How many sounds have been played with the sound on so far, heard or not.
    [[nodiscard]] int soundsSent() const { return soundsSent_; }
    // Whether a sound output was found; known from the first sound on.
    [[nodiscard]] bool hasOutput() const { return output_ != nullptr; }

  private:
    struct Samples {
        QByteArray signed16;
        int sampleRate = 0;
        int channels = 0;
        int durationMs = 0;
    };

    // Each sound is converted once, at its first playing.
    const Samples& samplesOf(int number);
    void loadOutput();

    QStringList libraryFolders_;
    std::map<int, Samples> samples_;
    bool muted_ = false;
    int soundsSent_ = 0;
    bool outputLookedFor_ = false;
    // Declared before the output, which is its code and must go first.
    QLibrary library_;
    std::unique_ptr<SoundOutput> output_;
};

} // namespace pondwise
