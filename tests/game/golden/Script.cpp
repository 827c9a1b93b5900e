/*
 * Writes and reads the text form of a recorded game. ActionLine and ActionText write an action and
 * ParseAction reads it back, both from the same level names and MoveName words. SplitGames walks a
 * trace line by line, parts the time from the rest with ReadTimedLine, and gathers one
 * RecordedGame per header.
 */
#include "Script.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace pondwise::testing {

namespace {
constexpr std::array<const char*, 3> kLevelNames{"low", "medium", "high"};
constexpr std::string_view kActionMark = "> ";

// The whole text has to be one number: 12x, an empty text, a leading plus or a value beyond 64
// bits gives nullopt. A minus sign is accepted.
std::optional<std::int64_t> ReadNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
} // namespace

std::string MoveName(Move move) {
    switch (move) {
    case Move::ShiftLeft:
        return "left";
    case Move::ShiftRight:
        return "right";
    case Move::Turn:
        return "turn";
    case Move::DropOneRow:
        return "drop";
    case Move::ChooseProblemSet:
        return "start";
    case Move::ChooseLevel:
        return "level";
    }
    return "?";
}

std::string ActionText(const PlayerAction& action) {
    switch (action.move) {
    case Move::ChooseProblemSet:
        return "start " + std::to_string(action.choice);
    case Move::ChooseLevel:
        // A choice outside 0 to 2 makes at() throw std::out_of_range; a negative one turns into a
        // huge index.
        return std::string("level ") + kLevelNames.at(static_cast<std::size_t>(action.choice));
    default:
        return MoveName(action.move);
    }
}

std::optional<PlayerAction> ParseAction(std::int64_t at, std::string_view text) {
    // The bare words start and level are not tried here: they need a choice and end in nullopt.
    for (const Move move : {Move::ShiftLeft, Move::ShiftRight, Move::Turn, Move::DropOneRow}) {
        if (text == MoveName(move)) {
            return PlayerAction{at, move, 0};
        }
    }
    if (text.starts_with("start ")) {
        const auto item = ReadNumber(text.substr(6));
        if (item && *item >= 1 && *item <= 5) {
            return PlayerAction{at, Move::ChooseProblemSet, static_cast<int>(*item)};
        }
    }
    for (std::size_t level = 0; level < kLevelNames.size(); ++level) {
        if (text == std::string("level ") + kLevelNames[level]) {
            return PlayerAction{at, Move::ChooseLevel, static_cast<int>(level)};
        }
    }
    return std::nullopt;
}

std::string HeaderLine(const Script& script) {
    return "game " + std::to_string(script.id) + " seed " + std::to_string(script.seed);
}

std::string ActionLine(const PlayerAction& action) {
    return std::to_string(action.at) + " " + std::string(kActionMark) + ActionText(action);
}

std::string EndLine(std::int64_t at) {
    return std::to_string(at) + " end";
}

// The result's what is a view into line, so the text behind it has to outlive the result. A header
// gives nullopt because game is not a number.
std::optional<TimedLine> ReadTimedLine(std::string_view line) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const auto at = ReadNumber(line.substr(0, space));
    if (!at) {
        return std::nullopt;
    }
    return TimedLine{*at, line.substr(space + 1)};
}

std::vector<RecordedGame> SplitGames(std::string_view text) {
    std::vector<RecordedGame> games;
    int lineNumber = 0;
    const auto fail = [&](const std::string& why) {
        throw std::runtime_error("trace line " + std::to_string(lineNumber) + ": " + why);
    };
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // A newline at the very end leaves nothing to read and ends the loop, but an empty line
        // between others is read and fails.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        if (line.starts_with("game ")) {
            unsigned id = 0;
            unsigned seed = 0;
            // sscanf needs a terminating null, which a string_view does not promise, hence the
            // copy.
            if (std::sscanf(std::string(line).c_str(), "game %u seed %u", &id, &seed) != 2) {
                fail("a game header without its number and seed");
            }
            games.emplace_back();
            games.back().script.id = static_cast<int>(id);
            games.back().script.seed = seed;
            games.back().lines.emplace_back(line);
            continue;
        }
        if (games.empty()) {
            fail("a line before the first game header");
        }
        const auto timed = ReadTimedLine(line);
        if (!timed) {
            fail("a line without its time");
        }
        RecordedGame& game = games.back();
        // Kept whatever it says; of the timed lines, just actions and the end also go into the
        // script, whose end stays 0 without an end line.
        game.lines.emplace_back(line);
        if (timed->what.starts_with(kActionMark)) {
            const auto action = ParseAction(timed->at, timed->what.substr(kActionMark.size()));
            if (!action) {
                fail("an action that is not one of the player's");
            }
            game.script.actions.push_back(*action);
        } else if (timed->what == "end") {
            game.script.end = timed->at;
        }
    }
    return games;
}

} // namespace pondwise::testing
