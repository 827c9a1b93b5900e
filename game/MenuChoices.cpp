#include "MenuChoices.h"

#include "ProblemSetTexts.h"

#include <algorithm>
#include <iterator>

namespace pondwise {

namespace {

// A Start item without its text could not be played, and a text without its item could never
// be chosen: the menu and assets/texts must name the same sets.
constexpr bool EachStartItemHasOneText() {
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        int found = 0;
        for (const auto& [number, text] : kProblemSetTexts) {
            found += number == ProblemSetResourceNumber(choice.number) ? 1 : 0;
        }
        if (found != 1) {
            return false;
        }
    }
    return std::size(kProblemSetTexts) == kProblemSetChoices.size();
}
static_assert(EachStartItemHasOneText(),
              "assets/texts must hold one text for each Start item of kProblemSetChoices");

} // namespace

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
