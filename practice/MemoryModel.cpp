#include "MemoryModel.h"

#include <algorithm>
#include <cmath>

namespace pondwise {

namespace {
constexpr double kDayMs = 24.0 * 3600.0 * 1000.0;
// A hypothesis never foretells an outcome as certain: a slip or a lucky guess happens.
constexpr double kSlip = 0.02;
// The least share of the even prior kept in a child's prior, so that no hypothesis is ever ruled
// out for a fact not yet met. A child who has met few facts keeps more of it: a handful of facts
// tell little about how all the others will go.
constexpr double kLeastEvenShare = 0.02;
// A child's prior is the mean of the facts' fits, each read in the light of the prior before:
// rounds of expectation-maximisation, after which the child's facts settle on how this child
// learns and forgets (most of the way there in a handful of rounds).
constexpr int kPriorRounds = 10;

double DaysBetween(std::int64_t fromMs, std::int64_t toMs) {
    return static_cast<double>(std::max<std::int64_t>(0, toMs - fromMs)) / kDayMs;
}
} // namespace

double FactEstimate::Hypothesis::missAt(double daysSince) const {
    return firstMiss - (firstMiss - missAfter) * std::exp2(-daysSince / halfLifeDays);
}

FactEstimate::FactEstimate(const MemoryParameters& parameters) {
    for (const double first : parameters.firstMiss) {
        for (const double learn : parameters.learn) {
            for (const double halfLife : parameters.halfLifeDays) {
                for (const double gain : parameters.halfLifeGain) {
                    hypotheses_.push_back({first, learn, halfLife, gain, first, 1.0});
                }
            }
        }
    }
}

template <typename Value>
double FactEstimate::weighted(const ChildPrior* prior, const Value& value) const {
    const bool usePrior = prior != nullptr && prior->size() == hypotheses_.size();
    double sum = 0;
    double total = 0;
    for (std::size_t i = 0; i < hypotheses_.size(); ++i) {
        const double w = hypotheses_[i].likelihood * (usePrior ? (*prior)[i] : 1.0);
        sum += w * value(hypotheses_[i]);
        total += w;
    }
    return total > 0 ? sum / total : 0.5;
}

double FactEstimate::missChance(std::int64_t nowMs, const ChildPrior* prior) const {
    const double days = lastMetMs_ ? DaysBetween(*lastMetMs_, nowMs) : 0.0;
    return weighted(prior, [days](const Hypothesis& h) { return h.missAt(days); });
}

void FactEstimate::meet(const FactMeeting& meeting) {
    const double days = lastMetMs_ ? DaysBetween(*lastMetMs_, meeting.atMs) : 0.0;
    double largest = 0;
    for (Hypothesis& h : hypotheses_) {
        const double miss = h.missAt(days);
        const double foretold = std::clamp(miss, kSlip, 1.0 - kSlip);
        h.likelihood *= meeting.found ? 1.0 - foretold : foretold;
        largest = std::max(largest, h.likelihood);
        if (lastMetMs_) {
            h.halfLifeDays *= h.halfLifeGain;
        }
        h.missAfter = miss * h.learn;
    }
    // Kept at a largest of one, so that a long history never runs the weights out of range.
    if (largest > 0) {
        for (Hypothesis& h : hypotheses_) {
            h.likelihood /= largest;
        }
    }
    lastMetMs_ = meeting.atMs;
}

bool FactEstimate::knownAfterLastMeeting(const ChildPrior* prior) const {
    return met() && 1.0 - weighted(prior, [](const Hypothesis& h) { return h.missAfter; }) >=
                        kKnownFindChance;
}

std::vector<double> FactEstimate::fit(const ChildPrior* prior) const {
    const bool usePrior = prior != nullptr && prior->size() == hypotheses_.size();
    std::vector<double> fit;
    double total = 0;
    for (std::size_t i = 0; i < hypotheses_.size(); ++i) {
        fit.push_back(hypotheses_[i].likelihood * (usePrior ? (*prior)[i] : 1.0));
        total += fit.back();
    }
    for (double& f : fit) {
        f = total > 0 ? f / total : 1.0 / static_cast<double>(fit.size());
    }
    return fit;
}

ChildPrior PriorOf(const std::vector<const FactEstimate*>& met) {
    const std::size_t size = met.empty() ? FactEstimate().fit().size() : met.front()->fit().size();
    const double even = 1.0 / static_cast<double>(size);
    ChildPrior prior(size, even);
    const auto facts = static_cast<double>(met.size());
    const double evenShare = std::max(kLeastEvenShare, 1.0 / (facts + 1.0));
    for (int round = 0; round < kPriorRounds && !met.empty(); ++round) {
        ChildPrior pooled(size, 0.0);
        for (const FactEstimate* estimate : met) {
            const std::vector<double> fit = estimate->fit(&prior);
            for (std::size_t i = 0; i < size; ++i) {
                pooled[i] += fit[i];
            }
        }
        for (std::size_t i = 0; i < size; ++i) {
            prior[i] = evenShare * even + (1.0 - evenShare) * pooled[i] / facts;
        }
    }
    return prior;
}

FactEstimate EstimateOf(const FactMeetings& fact, const MemoryParameters& parameters) {
    FactEstimate estimate(parameters);
    for (const FactMeeting& meeting : fact.oldestFirst) {
        estimate.meet(meeting);
    }
    return estimate;
}

FactState StateOf(const FactEstimate& estimate, std::int64_t nowMs, const ChildPrior* prior) {
    if (!estimate.met()) {
        return FactState::NotYetSeen;
    }
    if (estimate.findChance(nowMs, prior) >= kKnownFindChance) {
        return FactState::Known;
    }
    return estimate.knownAfterLastMeeting(prior) ? FactState::Due : FactState::Weak;
}

} // namespace pondwise
