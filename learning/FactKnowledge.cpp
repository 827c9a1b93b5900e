/*
 * Turns a child's record into a reading for each fact met, then counts a problem set's facts by
 * those readings. ReadFacts estimates all the facts before it reads any, since each is read under
 * one prior drawn from them together; TallyKnowledge looks its questions up in such a map.
 */
#include "FactKnowledge.h"

#include "MenuChoices.h"

#include <set>

namespace pondwise {

std::map<std::string, FactReading> ReadFacts(const std::vector<FactMeetings>& record,
                                             std::int64_t nowMs, const ChildPrior* classPrior) {
    std::vector<FactEstimate> estimates;
    estimates.reserve(record.size());
    for (const FactMeetings& fact : record) {
        estimates.push_back(EstimateOf(fact));
    }
    std::vector<const FactEstimate*> met;
    for (const FactEstimate& estimate : estimates) {
        met.push_back(&estimate);
    }
    const ChildPrior prior = PriorOf(met, classPrior);
    std::map<std::string, FactReading> readings;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const FactEstimate& estimate = estimates[i];
        // This skip also keeps the dereference of lastMetMs() below valid: it is empty until a
        // first meeting.
        if (!estimate.met()) {
            continue;
        }
        readings[record[i].question] =
            FactReading{StateOf(estimate, nowMs, &prior), estimate.findChance(nowMs, &prior),
                        *estimate.lastMetMs()};
    }
    return readings;
}

KnowledgeTally TallyKnowledge(int problemSet, const std::map<std::string, FactReading>& readings,
                              const ProblemSetSource& problemSets) {
    KnowledgeTally tally;
    std::set<std::string> counted;
    ParseProblemSet(ProblemSetTextOf(problemSet, problemSets), [&](const ProblemItem& item) {
        // The insert fails for a question already counted, so items 7+5, 2+1, 7+5 tally as two
        // facts.
        if (!counted.insert(item.question).second) {
            return true;
        }
        const auto found = readings.find(item.question);
        // A question without a reading counts as not yet seen.
        switch (found == readings.end() ? FactState::NotYetSeen : found->second.state) {
        case FactState::Known:
            ++tally.known;
            break;
        case FactState::Due:
            ++tally.due;
            break;
        case FactState::Weak:
            ++tally.weak;
            break;
        case FactState::NotYetSeen:
            ++tally.notYetSeen;
            break;
        }
        return true;
    });
    return tally;
}

} // namespace pondwise
