#pragma once

#include "ProblemSets.h"
#include "Translatable.h"

#include <array>
#include <cstdint>

namespace pondwise {

// What the Start and level menus offer, described once for the menus, the leaderboard, the
// practice report and its export.

// Start item `number` plays problem set 100 + `number` and keeps leaderboard `number`.
struct ProblemSetChoice {
    int number;
    TranslatableText caption;
};

inline constexpr std::array<ProblemSetChoice, 5> kProblemSetChoices{{
    {1, PONDWISE_TRANSLATABLE("ProblemSets", "演示")},
    {2, PONDWISE_TRANSLATABLE("ProblemSets", "10以内加法")},
    {3, PONDWISE_TRANSLATABLE("ProblemSets", "10以内减法")},
    {4, PONDWISE_TRANSLATABLE("ProblemSets", "20以内加法")},
    {5, PONDWISE_TRANSLATABLE("ProblemSets", "20以内减法")},
}};

// The problem set of Start item `number`, or nullptr for a number no item has.
const ProblemSetChoice* FindProblemSetChoice(int number);

// The text of Start item `number`'s set, from `source`.
inline std::string_view ProblemSetTextOf(int number,
                                         const ProblemSetSource& source = ProblemSetText) {
    return source(100 + number);
}

// A level is a head start on the speed: its offset joins the score in the speed rule, and its
// interval is the tick's as it is chosen.
struct LevelChoice {
    std::int16_t offset;
    int interval;
    TranslatableText caption;
};

inline constexpr std::array<LevelChoice, 3> kLevelChoices{{
    {0, 2000, PONDWISE_TRANSLATABLE("Levels", "低")},
    {3000, 1400, PONDWISE_TRANSLATABLE("Levels", "中")},
    {6000, 800, PONDWISE_TRANSLATABLE("Levels", "高")},
}};

// The level in force at `levelOffset`: the highest whose offset it reaches.
const LevelChoice& LevelAt(int levelOffset);

} // namespace pondwise
