#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <memory>
#include <optional>

class QAudioSink;

namespace pondwise {

// Plays the built-in sounds from memory, one at a time: a new sound cuts off the one still
// playing. Where the machine has no audio output the sounds are silent, and still last as long.
class SoundPlayer : public QObject {
  public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Starts sound `number` and returns at once with how long it lasts, in milliseconds.
    int play(int number);
    // The output was looked for when the first sound played; without one every sound is silent.
    [[nodiscard]] bool silent() const { return !hasOutput_.value_or(false); }

  private:
    void stop();
    bool hasOutput();

    // The bytes of the sound playing; they stay until the next sound has cut it off.
    QByteArray wav_;
    QBuffer samples_;
    std::unique_ptr<QAudioSink> sink_;
    std::optional<bool> hasOutput_;
};

} // namespace pondwise
