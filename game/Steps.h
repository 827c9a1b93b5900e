#pragma once

#include "PlayerMove.h"

#include <variant>

namespace pondwise {

// What the rules still have to do, one small struct per kind, each with its own data. The
// rules' own steps go first in the queue; what the player does joins it at the back.
namespace step {

// The landing's meeting test around tadpole `tadpole` (0 or 1) of the pair.
struct MeetAt {
    int tadpole;
};
// The score shown after a meeting, and the portrait of a new rank when it brought one.
struct FinishMeeting {
    bool rankRewarded;
};
// The landing told to the record.
struct ReportLanding {};
// If cells were marked, the meeting is shown; the landing's own meeting is heard too.
struct ResolveIfMet {
    bool withSound;
};
// The marked cells go and the columns sink.
struct RemoveAndSink {};
// The next meeting of a cascade looked for from cell `position` on, column by column.
struct ScanFrom {
    int position;
};
// The next pair comes in.
struct Deal {};
// The next tick of the falling pair.
struct Tick {};
// Cell `cell` of the end sweep.
struct SweepCell {
    int cell;
};
// The ended game's result goes to the record and the leaderboard.
struct HandOnResult {};

// The player's input.
struct Move {
    PlayerMove move;
};
// Start item `index`: a new game of that problem set.
struct ChooseProblemSet {
    int index;
};
// Level 0 (Low) to 2 (High).
struct ChooseLevel {
    int level;
};

} // namespace step

using Step =
    std::variant<step::MeetAt, step::FinishMeeting, step::ReportLanding, step::ResolveIfMet,
                 step::RemoveAndSink, step::ScanFrom, step::Deal, step::Tick, step::SweepCell,
                 step::HandOnResult, step::Move, step::ChooseProblemSet, step::ChooseLevel>;

// Whether the step is the player's, queued behind the rules' own.
inline bool IsPlayerInput(const Step& s) {
    return std::holds_alternative<step::Move>(s) ||
           std::holds_alternative<step::ChooseProblemSet>(s) ||
           std::holds_alternative<step::ChooseLevel>(s);
}

} // namespace pondwise
