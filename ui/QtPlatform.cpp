#include "QtPlatform.h"

#include "SoundPlayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

namespace pondwise {

QtPlatform::QtPlatform(SoundPlayer& sounds) : sounds_(sounds), chance_(newChanceSource()) {
    tick_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick_, &QTimer::timeout, [this] {
        if (onTick_) {
            onTick_();
        }
    });
}

QtPlatform::~QtPlatform() {
    stopForGood();
}

void QtPlatform::stopForGood() {
    stopped_ = true;
    tick_.stop();
    for (QEventLoop* loop : pauses_) {
        loop->quit();
    }
}

// The board is painted before the pending events run, so that what the rules have just changed
// is seen: each cell of the end sweep, the cells of a meeting swimming away.
void QtPlatform::DoEvents() {
    if (view_) {
        view_->repaint();
    }
    QCoreApplication::processEvents();
}

void QtPlatform::Sleep(int milliseconds) {
    pause(milliseconds);
}

// The reward sound holds the game for its own length: the wait never depends on the audio
// output reporting the end, which never comes where there is no output.
void QtPlatform::PlaySound(int number, bool waitForEnd) {
    const int durationMs = sounds_.play(number);
    if (waitForEnd) {
        pause(durationMs);
    }
}

int QtPlatform::Random(int bound) {
    return chance_->draw(bound);
}

void QtPlatform::TimerChanged(const TimerElement& timer) {
    if (timer.Enabled && !stopped_) {
        tick_.start(timer.Interval);
    } else {
        tick_.stop();
    }
}

void QtPlatform::GameEnded(int problemSet, std::int32_t score) {
    if (onGameEnded_) {
        onGameEnded_(problemSet, score);
    }
}

// Painting, timers and the closing of windows go on during a pause; keys and mouse clicks wait
// their turn and are handled after it.
void QtPlatform::pause(int milliseconds) {
    if (view_) {
        view_->update();
    }
    if (stopped_ || milliseconds <= 0) {
        return;
    }
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(milliseconds);
    pauses_.append(&loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    pauses_.removeOne(&loop);
}

} // namespace pondwise
