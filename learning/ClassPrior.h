#pragma once

#include "MemoryModel.h"

#include <vector>

namespace pondwise {

// What the children beside a child are like: the prior of every fact the other children of the
// record have met (a class's children on a classroom machine, the siblings sharing a record at
// home), each child's facts read on their own. A child who has just joined then starts from what
// the class is like rather than from an even prior, and a child's own facts soon weigh more.

// Of each fact, only this many of its first meetings are read: what a fact's start tells of how
// the child learns is most of what it tells, and it keeps the read short however long the class
// has played (a year of games is some 7,000 meetings a child).
constexpr int kClassMeetingsPerFact = 24;

// A class has many times a child's facts, enough to tell more of how its children learn than a
// handful of rounds finds: its prior is run on for this many rounds, or for the second number
// when it carries on from the class's prior read before.
constexpr int kClassPriorRounds = 150;
constexpr int kClassPriorRoundsCarried = 40;

// The class's prior from the estimates of its children's facts, carried on from `before` when
// given.
ChildPrior PooledClassPrior(const std::vector<const FactEstimate*>& met,
                            const ChildPrior* before = nullptr);

// The prior of `children`, each the facts of one child.
ChildPrior ClassPriorOf(const std::vector<std::vector<FactMeetings>>& children,
                        const ChildPrior* before = nullptr);

} // namespace pondwise
