#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pondwise {

// What a landing showed about the fact a tadpole carried.
enum class FactOutcome : std::uint8_t {
    // Its cell met at the landing itself: the child put it by its mother.
    Met = 0,
    // A mother with its answer was on the board already, and the tadpole did not meet it.
    Missed = 1,
    // No mother with its answer was on the board yet.
    NoMotherYet = 2,
};

struct LandedTadpole {
    std::string question;
    std::string answer;
    FactOutcome outcome = FactOutcome::NoMotherYet;
};

// Hears about games and landings for a record kept outside the rules. It is told after the
// rules have made their decisions and must not call back into them; the rules run the same
// with or without one.
class LandingObserver {
  public:
    virtual ~LandingObserver() = default;

    virtual void GameStarted(int problemSet, int levelOffset) = 0;
    // `score` is the game's score after the landing's own meetings, before any cascade.
    virtual void PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) = 0;
    virtual void GameFinished(std::int32_t score) = 0;
};

} // namespace pondwise
