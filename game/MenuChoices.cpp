/*
 * Looks up Start items by number and levels by offset.
 */
#include "MenuChoices.h"

#include <algorithm>

namespace pondwise {

const ProblemSetChoice* FindProblemSetChoice(int number) {
    const auto* found =
        std::find_if(kProblemSetChoices.begin(), kProblemSetChoices.end(),
                     [number](const ProblemSetChoice& choice) { return choice.number == number; });
    return found == kProblemSetChoices.end() ? nullptr : found;
}

const LevelChoice& LevelAt(int levelOffset) {
    const LevelChoice* inForce = &kLevelChoices.front();
    // Offsets ascend, so the last one reached is the highest: 3500 passes 0 and 3000, giving the
    // middle level; below 0 the first stays.
    for (const LevelChoice& level : kLevelChoices) {
        if (levelOffset >= level.offset) {
            inForce = &level;
        }
    }
    return *inForce;
}

} // namespace pondwise
