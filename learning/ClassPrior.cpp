/*
 * Pools children's facts into one prior: each fact's first meetings are replayed into a fresh
 * estimate, and the estimates of facts with meetings go to PriorOf.
 */
#include "ClassPrior.h"

#include <algorithm>
#include <utility>

namespace pondwise {

ChildPrior PooledClassPrior(const std::vector<const FactEstimate*>& met, const ChildPrior* before) {
    return PriorOf(met, before, before != nullptr ? kClassPriorRoundsCarried : kClassPriorRounds);
}

ChildPrior ClassPriorOf(const std::vector<std::vector<FactMeetings>>& children,
                        const ChildPrior* before) {
    std::vector<FactEstimate> estimates;
    for (const std::vector<FactMeetings>& facts : children) {
        for (const FactMeetings& fact : facts) {
            FactEstimate estimate;
            const std::size_t read =
                std::min(fact.oldestFirst.size(), static_cast<std::size_t>(kClassMeetingsPerFact));
            for (std::size_t m = 0; m < read; ++m) {
                estimate.meet(fact.oldestFirst[m]);
            }
            // A fact with no meetings fits just as the prior does: pooling it would only feed the
            // prior back to itself and raise the count of facts.
            if (estimate.met()) {
                estimates.push_back(std::move(estimate));
            }
        }
    }
    // Pointers are taken only once `estimates` has stopped growing, as a push_back may move its
    // elements.
    std::vector<const FactEstimate*> met;
    met.reserve(estimates.size());
    for (const FactEstimate& estimate : estimates) {
        met.push_back(&estimate);
    }
    return PooledClassPrior(met, before);
}

} // namespace pondwise
