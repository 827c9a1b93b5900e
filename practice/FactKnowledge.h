#pragma once

#include "ProblemSets.h"
#include "RecordAccess.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pondwise {

// What a child knows of a fact, from its newest meetings (landings where its mother waited).
enum class Knowledge {
    Known,      // found at its three newest meetings, one after the other
    Weak,       // met, but not yet known
    NotYetSeen, // never met
};

// Meetings in a row that make a fact known; the history read for a fact is this long.
constexpr int kKnownAfter = 3;

Knowledge KnowledgeOf(const FactHistory& history);

struct KnowledgeTally {
    int known = 0;
    int weak = 0;
    int notYetSeen = 0;
    [[nodiscard]] int facts() const { return known + weak + notYetSeen; }
};

// Every fact of Start item `problemSet`'s set as `problemSets` has it, each counted once;
// histories of questions that are not in the set are left out. The report's grid reads the
// set from the same source, so that the tally counts the facts the grid shows.
KnowledgeTally TallyKnowledge(int problemSet, const std::vector<FactHistory>& histories,
                              const ProblemSetSource& problemSets);

// How often the weak-facts drill draws a fact, against 1 for a fact not yet seen. A fact missed
// lately is drawn up to five times as often, less as the days since the miss pass and as it is
// found again; a known fact a quarter as often. Every fact keeps at least the known fact's
// weight, so a set stays mixed.
double DrillWeight(const FactHistory& history, std::int64_t nowMs);

// Weights brought down so that no one fact takes more than about a quarter of the draws while
// the others share the rest: a weak fact never fills the board.
void CapShares(std::vector<double>& weights);

namespace drill {
constexpr double kUnseen = 1.0;
constexpr double kFloor = 0.25;
constexpr double kMissBoost = 4.0;
// Days after which a miss counts half as much.
constexpr double kMissHalfLifeDays = 3.0;
constexpr double kLargestShare = 0.25;
} // namespace drill

} // namespace pondwise
