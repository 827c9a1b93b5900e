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
};

// How long a phase lasts once it has begun.
enum class Lasts : std::uint8_t {
    // Until the player or the tick does something: the rules wait, taking input at once.
    UntilTheNextInput,
    // A fixed time, `milliseconds`.
    FixedTime,
    // As long as the sound it plays, `sound`.
    ItsSound,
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

inline constexpr std::array<PhaseRule, 6> kPhaseRules{{
    {Phase::BeforeFirstGame, Lasts::UntilTheNextInput},
    {Phase::Falling, Lasts::UntilTheNextInput},
    {Phase::MeetingShown, Lasts::FixedTime, 500, 0, true},
    {Phase::RankReward, Lasts::ItsSound, 0, kRewardSound, false},
    {Phase::EndSweep, Lasts::FixedTime, 8, 0, true},
    {Phase::Over, Lasts::UntilTheNextInput},
}};

constexpr const PhaseRule& RuleOf(Phase phase) {
    return kPhaseRules[static_cast<std::size_t>(phase)];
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
