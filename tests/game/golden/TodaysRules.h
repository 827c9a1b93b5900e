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

// The rules played from a script under the virtual clock, as the real window plays them, and
// traced. The player's actions reach the rules at the moment they are made, and at one moment
// they come before a tick due then; inside a pause the rules keep them until they let input in.
//
// The trace: each line is "<ms> <what>". The screen is compared with what it showed before
// whenever time is about to pass, before a sound or a result, and when a run ends; each element
// that changed gives a line (see ScreenLines.h); then the tick's changes ("timer on 1400", "timer
// off 2000") and what the practice record was told ("record start set=2 offset=3000",
// "record landed ...", "record finish score=470"), in the order made. Sounds ("sound 104",
// "sound 106 wait") and results ("result set=2 score=470") have lines of their own, and so has
// each action at the moment the player made it ("> left").
class TodaysRules : private VirtualPlatform, private LandingObserver {
  public:
    // The kinds of wait the rules make, for the bots that record the traces.
    enum class Wait { Meeting, Cascade, Reward, SweepStep };

    // Loads the main window at time 0 and writes what it shows.
    TodaysRules(std::uint32_t seed, std::vector<std::string>& trace);

    // The player will do `action` at its time, which must lie ahead of the clock.
    void plan(const PlayerAction& action);
    // Lets time pass up to `until`, with the ticks, pauses and planned actions that fall in it.
    void runUntil(std::int64_t until);

    [[nodiscard]] std::int64_t time() const { return now; }
    // When the timer ticks next; nullopt while it is off or a pause runs.
    [[nodiscard]] std::optional<std::int64_t> nextTick() const;
    // For the bots that choose the actions while the traces are recorded.
    [[nodiscard]] Game& rules() { return game_; }
    // Told when the rules begin to wait, with the moments the wait lies between.
    std::function<void(Wait, std::int64_t from, std::int64_t to)> onWait;

  private:
    int PlaySound(int number) override;
    int Random(int bound) override;
    void GameEnded(int problemSet, std::int32_t score) override;

    void GameStarted(int problemSet, int levelOffset) override;
    void PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) override;
    void GameFinished(std::int32_t score) override;

    void write(const std::string& what);
    void showScreen();
    void passClockTo(std::int64_t until);
    void handOn(const PlayerAction& action);
    void noticeWait();

    std::vector<std::string>& trace_;
    Game game_{*this};
    // Draws that every standard library makes alike, unlike std::uniform_int_distribution.
    std::mt19937 chance_;
    std::optional<DisplayModel> shown_;
    // Tick and record lines waiting for the screen's lines of the same moment.
    std::vector<std::string> sideLines_;
    // Ahead of the clock, in time order; at one moment in the order planned.
    std::deque<PlayerAction> planned_;
    int removalWaits_ = 0;
    std::optional<std::int64_t> waitTold_;
};

// The trace of `script` on today's rules, header and end line included.
std::vector<std::string> Replay(const Script& script);

} // namespace pondwise::testing
