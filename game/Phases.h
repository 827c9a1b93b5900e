#pragma once

#include "DisplayModel.h"

#include <array>
#include <cstdint>

namespace pondwise {

// What the rules are doing between two calls.
enum class Phase : std::uint8_t {
    BeforeFirstGame,
    // A game runs and its pair falls one row at each tick.
    Falling,
    // The cells of a meeting swim away for a moment before they go and the columns sink.
    MeetingShown,
    // The reward sound for a new rank plays to its end; the whole game waits for it.
    RankReward,
    // The board fills with blank frog mothers, a cell at a time.
    EndSweep,
    // A game has ended; the board shows its sweep until the next start.
    Over,
    // The player has paused the game, or it paused itself while nobody looked at it: the tick or
    // the pause under way keeps the time it had left, and the board is covered.
    Paused,
    // Not a phase but the number of them: a new phase goes above this line, and its row into
    // kPhaseRules, or the build fails.
    Count,
};

// How long a phase lasts once it has begun.
enum class Lasts : std::uint8_t {
    // Until the player or the tick does something: the rules wait, taking input at once.
    UntilTheNextInput,
    // A fixed time, `milliseconds`.
    FixedTime,
    // As long as the sound it plays, `sound`.
    ItsSound,
    // Until the player goes on: no time passes for the rules meanwhile.
    UntilResumed,
};

// One phase's own rule. A phase that lasts is a pause: what the player does inside it is kept,
// in order, and taken in only where a pause that lets it in begins.
struct PhaseRule {
    Phase phase;
    Lasts lasts;
    int milliseconds = 0;
    int sound = 0;
    // Whether the input kept so far is taken in as the phase begins. Moves then shift the
    // landed pair's hidden place and a level takes effect; a Start choice waits for the end of
    // the rules' work, and so does every choice made after it.
    bool letsKeptInputIn = false;
};

// The table's size follows from its rows, so that a missing row is counted, not read past.
inline constexpr auto kPhaseRules = std::to_array<PhaseRule>({
    {Phase::BeforeFirstGame, Lasts::UntilTheNextInput},
    {Phase::Falling, Lasts::UntilTheNextInput},
    {Phase::MeetingShown, Lasts::FixedTime, 500, 0, true},
    {Phase::RankReward, Lasts::ItsSound, 0, kRewardSound, false},
    {Phase::EndSweep, Lasts::FixedTime, 8, 0, true},
    {Phase::Over, Lasts::UntilTheNextInput},
    {Phase::Paused, Lasts::UntilResumed},
});
static_assert(kPhaseRules.size() == static_cast<std::size_t>(Phase::Count),
              "each phase needs its row in kPhaseRules");

constexpr const PhaseRule& RuleOf(Phase phase) {
    return kPhaseRules[static_cast<std::size_t>(phase)];
}

// Whether the phase is one of the rules' own pauses, which end by the clock.
constexpr bool EndsByTheClock(Phase phase) {
    const Lasts lasts = RuleOf(phase).lasts;
    return lasts == Lasts::FixedTime || lasts == Lasts::ItsSound;
}

// The table is read by position: each row must stand at its phase's place.
static_assert([] {
    for (std::size_t i = 0; i < kPhaseRules.size(); ++i) {
        if (static_cast<std::size_t>(kPhaseRules[i].phase) != i) {
            return false;
        }
    }
    return true;
}());

} // namespace pondwise
