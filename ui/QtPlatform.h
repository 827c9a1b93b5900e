#pragma once

#include "ChanceSource.h"
#include "Platform.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>

class QEventLoop;
class QWidget;

namespace pondwise {

class SoundPlayer;

// The rules' window onto Qt, all on the user-interface thread. A pause keeps the window painted
// and holds the player's input back until it is over; the game tick is a QTimer that follows
// the rules' Timer1.
class QtPlatform : public Platform {
  public:
    explicit QtPlatform(SoundPlayer& sounds);
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The widget that shows the rules' display; it is brought up to date before every pause.
    void setView(QWidget* view) { view_ = view; }
    void setTickHandler(std::function<void()> onTick) { onTick_ = std::move(onTick); }
    void setGameEndedHandler(std::function<void(int, std::int32_t)> onEnd) {
        onGameEnded_ = std::move(onEnd);
    }
    // The window is going away: pauses end at once, now and from now on, and the tick stops.
    void stopForGood();
    [[nodiscard]] bool stopped() const { return stopped_; }
    [[nodiscard]] const QTimer& tickTimer() const { return tick_; }

    void DoEvents() override;
    void Sleep(int milliseconds) override;
    void PlaySound(int number, bool waitForEnd) override;
    int Random(int bound) override;
    void TimerChanged(const TimerElement& timer) override;
    void GameEnded(int problemSet, std::int32_t score) override;

  private:
    void pause(int milliseconds);

    SoundPlayer& sounds_;
    QPointer<QWidget> view_;
    QTimer tick_;
    std::function<void()> onTick_;
    std::function<void(int, std::int32_t)> onGameEnded_;
    std::unique_ptr<ChanceSource> chance_;
    QList<QEventLoop*> pauses_;
    bool stopped_ = false;
};

} // namespace pondwise
