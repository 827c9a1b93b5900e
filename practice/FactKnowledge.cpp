/*
 * Judges each fact by its unbroken run of finds, counted back from the newest meeting, and tallies
 * those judgements over the questions of one problem set.
 */
#include "FactKnowledge.h"

#include "MenuChoices.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pondwise {

namespace {
constexpr double kDayMs = 24.0 * 3600 * 1000;

// Relies on the history being newest first. Found, Found, Missed gives 2, whatever came earlier;
// with no miss, the whole length counts.
int FoundInARow(const FactHistory& history) {
    const auto firstMiss =
        std::find(history.newestFirst.begin(), history.newestFirst.end(), FactOutcome::Missed);
    return static_cast<int>(firstMiss - history.newestFirst.begin());
}
} // namespace

Knowledge KnowledgeOf(const FactHistory& history) {
    if (history.newestFirst.empty()) {
        return Knowledge::NotYetSeen;
    }
    // A perfect but short history is still Weak: two finds out of two fall short of kKnownAfter.
    return FoundInARow(history) >= kKnownAfter ? Knowledge::Known : Knowledge::Weak;
}

KnowledgeTally TallyKnowledge(int problemSet, const std::vector<FactHistory>& histories,
                              const ProblemSetSource& problemSets) {
    KnowledgeTally tally;
    std::set<std::string> counted;
    ParseProblemSet(ProblemSetTextOf(problemSet, problemSets), [&](const ProblemItem& item) {
        // The insertion fails for a question already seen, so one the set repeats is tallied once.
        if (!counted.insert(item.question).second) {
            return true;
        }
        const auto found =
            std::find_if(histories.begin(), histories.end(),
                         [&](const FactHistory& h) { return h.question == item.question; });
        // The end test comes first because a question without a history has nothing to
        // dereference.
        switch (found == histories.end() ? Knowledge::NotYetSeen : KnowledgeOf(*found)) {
        case Knowledge::Known:
            ++tally.known;
            break;
        case Knowledge::Weak:
            ++tally.weak;
            break;
        case Knowledge::NotYetSeen:
            ++tally.notYetSeen;
            break;
        }
        return true;
    });
    return tally;
}

} // namespace pondwise
