#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pondwise::testing {

// What a player does, named for the player and not for any handler, so that rules of any shape
// inside can be driven by the same script.
enum class Move { ShiftLeft, ShiftRight, Turn, DropOneRow, ChooseProblemSet, ChooseLevel };

inline constexpr int kMoveKinds = 6;

// One thing the player did, at the virtual time (ms) at which the player did it. `choice` is the
// Start item (1 to 5) or the level (0 low, 1 medium, 2 high).
struct PlayerAction {
    std::int64_t at = 0;
    Move move = Move::ShiftLeft;
    int choice = 0;
};

// "left", "right", "turn", "drop", "start 3", "level high".
std::string ActionText(const PlayerAction& action);
std::optional<PlayerAction> ParseAction(std::int64_t at, std::string_view text);
std::string MoveName(Move move);

// A seeded game as a player plays it: chance comes from `seed`, the player acts at the times of
// `actions` (in order), and time passes until `end`.
struct Script {
    int id = 0;
    std::uint32_t seed = 0;
    std::vector<PlayerAction> actions;
    std::int64_t end = 0;
};

// One recorded game of a trace file: its script and every line of its trace, header included.
struct RecordedGame {
    Script script;
    std::vector<std::string> lines;
};

// A trace line is "<ms> <what>"; the player's actions are "<ms> > <action>", the last line of a
// game is "<ms> end", and each game opens with "game <id> seed <seed>".
std::string HeaderLine(const Script& script);
std::string ActionLine(const PlayerAction& action);
std::string EndLine(std::int64_t at);

// The games of a trace file, in order. Throws std::runtime_error on a line it cannot read.
std::vector<RecordedGame> SplitGames(std::string_view text);

// The time of a trace line and the rest of it; nullopt for a header.
struct TimedLine {
    std::int64_t at;
    std::string_view what;
};
std::optional<TimedLine> ReadTimedLine(std::string_view line);

} // namespace pondwise::testing
