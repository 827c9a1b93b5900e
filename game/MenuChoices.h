#pragma once

#include "ProblemSets.h"
#include "Translatable.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pondwise {

// What the Start and level menus offer, described once for the menus, the leaderboard, the
// practice report and its export.

// Start item `number` plays the problem set whose text has resource number
// ProblemSetResourceNumber(`number`) and keeps leaderboard `number`.
struct ProblemSetChoice {
    int number;
    TranslatableText caption;
};

// The one list of the sets: a new set is a line here and its text, assets/texts/<resource
// number>.txt; everything that counts the sets or numbers their texts follows from these two.
inline constexpr auto kProblemSetChoices = std::to_array<ProblemSetChoice>({
    {1, PONDWISE_TRANSLATABLE("ProblemSets", "演示")},
    {2, PONDWISE_TRANSLATABLE("ProblemSets", "10以内加法")},
    {3, PONDWISE_TRANSLATABLE("ProblemSets", "10以内减法")},
    {4, PONDWISE_TRANSLATABLE("ProblemSets", "20以内加法")},
    {5, PONDWISE_TRANSLATABLE("ProblemSets", "20以内减法")},
});

// The items are numbered 1, 2, 3... in menu order, so that anything kept per item can be
// looked up by the item's number.
constexpr bool NumberedFromOneInMenuOrder() {
    for (std::size_t i = 0; i < kProblemSetChoices.size(); ++i) {
        if (kProblemSetChoices[i].number != static_cast<int>(i) + 1) {
            return false;
        }
    }
    return true;
}
static_assert(NumberedFromOneInMenuOrder(), "Start items are numbered 1, 2, 3... in menu order");

inline constexpr int kProblemSetCount = static_cast<int>(kProblemSetChoices.size());
// Room for something kept per Start item and looked up by its number; slot 0 stays unused.
inline constexpr std::size_t kStartItemSlots = kProblemSetChoices.size() + 1;

// The number under which the text of Start item `number`'s set is kept: its asset file's
// name and the number a ProblemSetSource is asked for.
constexpr int ProblemSetResourceNumber(int number) {
    return 100 + number;
}

// The problem set of Start item `number`, or nullptr for a number no item has.
const ProblemSetChoice* FindProblemSetChoice(int number);

// The text of Start item `number`'s set, from `source`.
inline std::string_view ProblemSetTextOf(int number,
                                         const ProblemSetSource& source = ProblemSetText) {
    return source(ProblemSetResourceNumber(number));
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
