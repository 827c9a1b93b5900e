#include "FactKnowledge.h"

#include "MenuChoices.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pondwise {

namespace {
constexpr double kDayMs = 24.0 * 3600 * 1000;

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
    return FoundInARow(history) >= kKnownAfter ? Knowledge::Known : Knowledge::Weak;
}

KnowledgeTally TallyKnowledge(int problemSet, const std::vector<FactHistory>& histories,
                              const ProblemSetSource& problemSets) {
    KnowledgeTally tally;
    std::set<std::string> counted;
    ParseProblemSet(ProblemSetTextOf(problemSet, problemSets), [&](const ProblemItem& item) {
        if (!counted.insert(item.question).second) {
            return true;
        }
        const auto found =
            std::find_if(histories.begin(), histories.end(),
                         [&](const FactHistory& h) { return h.question == item.question; });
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

double DrillWeight(const FactHistory& history, std::int64_t nowMs) {
    switch (KnowledgeOf(history)) {
    case Knowledge::NotYetSeen:
        return drill::kUnseen;
    case Knowledge::Known:
        return drill::kFloor;
    case Knowledge::Weak:
        break;
    }
    const bool missedLately = FoundInARow(history) < static_cast<int>(history.newestFirst.size());
    if (!missedLately || !history.lastMissMs) {
        return drill::kUnseen;
    }
    // A clock set back makes a miss look new, never older than it is.
    const double days = std::max(0.0, static_cast<double>(nowMs - *history.lastMissMs) / kDayMs);
    // Each time it is found since, it needs the drill half as much.
    const double found = std::exp2(-FoundInARow(history));
    return drill::kUnseen + drill::kMissBoost * std::exp2(-days / drill::kMissHalfLifeDays) * found;
}

void CapShares(std::vector<double>& weights) {
    if (weights.size() < 2) {
        return;
    }
    double total = 0;
    for (const double w : weights) {
        total += w;
    }
    const double ratio = drill::kLargestShare / (1 - drill::kLargestShare);
    for (double& w : weights) {
        w = std::min(w, (total - w) * ratio);
    }
}

} // namespace pondwise
