/*
 * Turns Start item numbers, which count from 1, into places in a class's per-set arrays, and ranks
 * a set's facts by how many children need them.
 */
#include "ClassOverview.h"
#include "MenuChoices.h"

#include <algorithm>

namespace pondwise {

std::size_t ClassSetIndex(int problemSet) {
    // No range check: 0 wraps to the largest size_t, so the `at()` lookups below throw
    // std::out_of_range.
    return static_cast<std::size_t>(problemSet - 1);
}

bool IsClassSet(int problemSet) {
    return problemSet >= 1 && problemSet <= kProblemSetCount;
}

const KnowledgeTally& ClassChild::knowledgeOf(int problemSet) const {
    return knowledge.at(ClassSetIndex(problemSet));
}

const std::vector<FactNeed>& ClassOverview::needsOf(int problemSet) const {
    return needs.at(ClassSetIndex(problemSet));
}

bool ClassOverview::hasRead(int problemSet) const {
    // The range test comes first, so an unknown set gives false instead of throwing.
    return IsClassSet(problemSet) && read.at(ClassSetIndex(problemSet));
}

std::vector<int> EverySet() {
    std::vector<int> sets;
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        sets.push_back(choice.number);
    }
    return sets;
}

std::vector<FactNeed> MostNeeded(const ClassOverview& overview, int problemSet, std::size_t count) {
    if (!IsClassSet(problemSet)) {
        return {};
    }
    std::vector<FactNeed> needed;
    for (const FactNeed& need : overview.needsOf(problemSet)) {
        if (need.children > 0) {
            needed.push_back(need);
        }
    }
    // Stable, so counts 3, 5, 3 become 5 and then both 3s in the set's order.
    std::stable_sort(needed.begin(), needed.end(),
                     [](const FactNeed& a, const FactNeed& b) { return a.children > b.children; });
    // Without this test, resize would pad a short list with blank facts.
    if (needed.size() > count) {
        needed.resize(count);
    }
    return needed;
}

} // namespace pondwise
