#pragma once

#include "Game.h"
#include "LandingObserver.h"
#include "Script.h"
#include "VirtualPlatform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pondwise::testing {

// Today's rules played from a script under the virtual clock, as the real window plays them, and
// traced. The rules run their pauses inside their handlers, and the window keeps the player's
// keys and menu choices meanwhile: what the player does during a pause is handed to the rules
// at their next DoEvents, or once they have returned. At one moment, the player's action comes
// before a tick due then.
//
// The trace: each line is "<ms> <what>". The screen is compared with what it showed before
// whenever time is about to pass, before a sound or a result, and when a run ends; each element
// that changed gives a line (see ScreenLines.h); then the timer's changes ("timer on 1400", "timer
// off 2000") and what the practice record was told ("record start set=2 offset=3000",
// "record landed ...", "record finish score=470"), in the order made. Sounds ("sound 104",
// "sound 106 wait") and results ("result set=2 score=470") have lines of their own, and so has
// each action at the moment the player made it ("> left"), whenever the rules take it up.
//
// Rules rebuilt in another shape need a driver of their own with the same outward behaviour: the
// same script in, the same lines out.
class TodaysRules : private VirtualPlatform, private LandingObserver {
  public:
    // The kinds of wait today's rules make, for the bots that record the traces.
    enum class Wait { Meeting, Cascade, Reward, SweepStep };

    // Loads the main window at time 0 and writes what it shows.
    TodaysRules(std::uint32_t seed, std::vector<std::string>& trace);

    // The player will do `action` at its time, which must lie ahead of the clock.
    void plan(const PlayerAction& action);
    // Lets time pass up to `until`, with the ticks and the planned actions that fall in it.
    void runUntil(std::int64_t until);

    [[nodiscard]] std::int64_t time() const { return now; }
    // When the timer ticks next; nullopt while it is off.
    [[nodiscard]] std::optional<std::int64_t> nextTick() const;
    // For the bots that choose the actions while the traces are recorded.
    [[nodiscard]] Game& rules() { return game_; }
    // Told when the rules begin to wait, with the moments the wait lies between.
    std::function<void(Wait, std::int64_t from, std::int64_t to)> onWait;

  private:
    void DoEvents() override;
    void Sleep(int milliseconds) override;
    void PlaySound(int number, bool waitForEnd) override;
    int Random(int bound) override;
    void TimerChanged(const TimerElement& timer) override;
    void GameEnded(int problemSet, std::int32_t score) override;

    void GameStarted(int problemSet, int levelOffset) override;
    void PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) override;
    void GameFinished(std::int32_t score) override;

    void write(const std::string& what);
    void showScreen();
    void passClockTo(std::int64_t until);
    void playerActsUpTo(std::int64_t until);
    void handOn(const PlayerAction& action);
    void waitBegins(Wait wait, int milliseconds);

    std::vector<std::string>& trace_;
    Game game_{*this};
    // Draws that every standard library makes alike, unlike std::uniform_int_distribution.
    std::mt19937 chance_;
    std::optional<DisplayModel> shown_;
    // Timer and record lines waiting for the screen's lines of the same moment.
    std::vector<std::string> sideLines_;
    // Ahead of the clock, in time order; at one moment in the order planned.
    std::deque<PlayerAction> planned_;
    // Made by the player and not yet handed to the rules.
    std::deque<PlayerAction> made_;
    int removalWaits_ = 0;
};

// The trace of `script` on today's rules, header and end line included.
std::vector<std::string> Replay(const Script& script);

} // namespace pondwise::testing
