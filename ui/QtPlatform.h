#pragma once

#include "ChanceSource.h"
#include "Platform.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace pondwise {

class SoundPlayer;

// The rules' window onto Qt, all on the user-interface thread: a clock, one timer that wakes the
// rules when the moment they asked for has come, sounds started and forgotten, chance, and the
// hand-off of a result. Nothing here waits or runs the event loop.
class QtPlatform : public Platform {
  public:
    explicit QtPlatform(SoundPlayer& sounds);
    ~QtPlatform() override = default;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // What runs when the moment given to `wakeAt` has come.
    void setWakeHandler(std::function<void()> onWake) { onWake_ = std::move(onWake); }
    void setGameEndedHandler(std::function<void(int, std::int32_t)> onEnd) {
        onGameEnded_ = std::move(onEnd);
    }
    // Wakes the rules at `when` on this clock, at once if it has passed; never for nullopt.
    void wakeAt(std::optional<Millis> when);
    [[nodiscard]] const QTimer& wakeTimer() const { return wake_; }

    [[nodiscard]] Millis Now() const override { return clock_.elapsed(); }
    int PlaySound(int number) override;
    int Random(int bound) override;
    void GameEnded(int problemSet, std::int32_t score) override;

  private:
    SoundPlayer& sounds_;
    QElapsedTimer clock_;
    QTimer wake_;
    std::function<void()> onWake_;
    std::function<void(int, std::int32_t)> onGameEnded_;
    std::unique_ptr<ChanceSource> chance_;
};

} // namespace pondwise
