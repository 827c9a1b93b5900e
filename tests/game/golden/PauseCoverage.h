#pragma once

#include "Script.h"

#include <string>
#include <vector>

namespace pondwise::testing {

// Where the game stood when the player acted: in none of its waits, or inside one of them.
enum class PauseKind { None, Meeting, Cascade, Reward, Sweep };
inline constexpr int kPauseKinds = 5;
std::string PauseName(PauseKind kind);

struct PlacedAction {
    PlayerAction action;
    PauseKind pause = PauseKind::None;
};

// Places each action of one game's trace by what the trace itself shows, so that it holds for
// rules of any shape: a meeting waits 500 ms from its sound; a cascade step waits 500 ms from
// the end of the step before it when that step dealt no new pair and started no new meeting
// (after the reward's wait, if one began then); the reward waits 2000 ms from its sound; the
// end sweep takes the 480 ms before the result. "Inside" is strictly between the two moments.
std::vector<PlacedAction> PlaceActions(const std::vector<std::string>& lines);

} // namespace pondwise::testing
