#pragma once

#include "MemoryModel.h"
#include "ProblemSets.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pondwise {

// What the memory model reads of one fact the child has met, now.
struct FactReading {
    FactState state = FactState::NotYetSeen;
    // The estimated chance that the child finds the fact's mother now.
    double findChance = 0;
    std::int64_t lastMetMs = 0;
};

// Every fact of the child's record as the model reads it at `nowMs`, each in the light of the
// child's other facts and, when given, of what the children beside them are like (ClassPrior.h);
// facts never met are not in it.
std::map<std::string, FactReading> ReadFacts(const std::vector<FactMeetings>& record,
                                             std::int64_t nowMs,
                                             const ChildPrior* classPrior = nullptr);

struct KnowledgeTally {
    int known = 0;
    int due = 0;
    int weak = 0;
    int notYetSeen = 0;
    [[nodiscard]] int facts() const { return known + due + weak + notYetSeen; }
};

// Every fact of Start item `problemSet`'s set as `problemSets` has it, each counted once in the
// state it reads; readings of questions that are not in the set are left out. The report's grid
// reads the set from the same source, so that the tally counts the facts the grid shows.
KnowledgeTally TallyKnowledge(int problemSet, const std::map<std::string, FactReading>& readings,
                              const ProblemSetSource& problemSets);

} // namespace pondwise
