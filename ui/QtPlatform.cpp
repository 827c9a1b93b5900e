#include "QtPlatform.h"

#include "SoundPlayer.h"

#include <algorithm>

namespace pondwise {

QtPlatform::QtPlatform(SoundPlayer& sounds) : sounds_(sounds), chance_(newChanceSource()) {
    clock_.start();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, [this] {
        if (onWake_) {
            onWake_();
        }
    });
}

void QtPlatform::wakeAt(std::optional<Millis> when) {
    if (!when) {
        wake_.stop();
        return;
    }
    wake_.start(static_cast<int>(std::clamp<Millis>(*when - Now(), 0, 24 * 60 * 60 * 1000)));
}

// The reward's wait is the sound's own length, known from its file: it never depends on the
// audio output reporting the end, which never comes where there is no output.
int QtPlatform::PlaySound(int number) {
    return sounds_.play(number);
}

int QtPlatform::Random(int bound) {
    return chance_->draw(bound);
}

void QtPlatform::GameEnded(int problemSet, std::int32_t score) {
    if (onGameEnded_) {
        onGameEnded_(problemSet, score);
    }
}

} // namespace pondwise
