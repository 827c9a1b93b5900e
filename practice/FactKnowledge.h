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

} // namespace pondwise
