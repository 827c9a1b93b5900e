/*
 * Estimates the chance that a fact is missed by running a grid of hypotheses through its meetings.
 * Each meeting moves every hypothesis on and multiplies its likelihood by the chance it gave the
 * outcome; the readings are means over the grid, weighed by likelihood and, when given, a prior.
 * PriorOf closes the circle: it pools the fits of many facts into a prior, under which each is
 * then read again. Meetings must be fed oldest first, and a prior belongs to the grid it was drawn
 * from, matched by place.
 */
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

// A clock set back counts as no time passed; negative days would make the kept share exceed one.
double DaysBetween(std::int64_t fromMs, std::int64_t toMs) {
    return static_cast<double>(std::max<std::int64_t>(0, toMs - fromMs)) / kDayMs;
}
} // namespace

// The default parameters give 6 * 5 * 7 * 5 = 1050 hypotheses in blocks of 35.
FactEstimate::FactEstimate(const MemoryParameters& parameters)
    : halfLives_(parameters.halfLifeDays.size() * parameters.halfLifeGain.size()) {
    const std::size_t count = parameters.firstMiss.size() * parameters.learn.size() * halfLives_;
    for (std::vector<double>* values :
         {&firstMiss_, &learn_, &halfLifeDays_, &halfLifeGain_, &missAfter_, &likelihood_}) {
        values->reserve(count);
    }
    for (const double first : parameters.firstMiss) {
        for (const double learn : parameters.learn) {
            for (const double halfLife : parameters.halfLifeDays) {
                for (const double gain : parameters.halfLifeGain) {
                    firstMiss_.push_back(first);
                    learn_.push_back(learn);
                    halfLifeDays_.push_back(halfLife);
                    halfLifeGain_.push_back(gain);
                    // Until a first meeting the miss after equals the first miss, so fading
                    // changes nothing and missUnder gives `first`.
                    missAfter_.push_back(first);
                    likelihood_.push_back(1.0);
                }
            }
        }
    }
}

// A prior of another size is ignored rather than read out of step. The weights need not sum to
// one, as the sum is divided by their total; with no weight at all the answer is an even 0.5.
template <typename Value>
double FactEstimate::weighted(const ChildPrior* prior, const Value& value) const {
    const bool usePrior = prior != nullptr && prior->size() == size();
    double sum = 0;
    double total = 0;
    std::size_t place = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        const double w = likelihood_[i] * (usePrior ? (*prior)[i] : 1.0);
        sum += w * value(i, place);
        total += w;
        place = place + 1 == halfLives_ ? 0 : place + 1;
    }
    return total > 0 ? sum / total : 0.5;
}

// What a meeting taught keeps the same share after `days` under every hypothesis of one
// half-life: worked out once for each half-life rather than once for every hypothesis.
std::vector<double> FactEstimate::keptAfter(double days) const {
    // Reading the first block is enough, as the others repeat its half-lives. A half-life of 0.8
    // days keeps 2^-2 = 0.25 after 1.6 days.
    std::vector<double> kept(halfLives_);
    for (std::size_t i = 0; i < halfLives_ && i < size(); ++i) {
        kept[i] = std::exp2(-days / halfLifeDays_[i]);
    }
    return kept;
}

// For a fact never met this is the weighted mean of the first misses: 0.475 with the default grid
// and no prior.
double FactEstimate::missChance(std::int64_t nowMs, const ChildPrior* prior) const {
    const double days = lastMetMs_ ? DaysBetween(*lastMetMs_, nowMs) : 0.0;
    const std::vector<double> kept = keptAfter(days);
    return weighted(prior, [this, &kept](std::size_t i, std::size_t place) {
        return missUnder(i, place, kept);
    });
}

FactEstimate::MissReading FactEstimate::readMiss(std::int64_t nowMs, double bar,
                                                 const ChildPrior* prior) const {
    const double days = lastMetMs_ ? DaysBetween(*lastMetMs_, nowMs) : 0.0;
    const std::vector<double> kept = keptAfter(days);
    return {weighted(prior, [this, &kept](std::size_t i,
                                          std::size_t place) { return missUnder(i, place, kept); }),
            weighted(prior, [this, &kept, bar](std::size_t i, std::size_t place) {
                // The mean of ones and zeros is the share of weight above the bar: two equally
                // weighed hypotheses at 0.05 and 0.6 with a bar of 0.2 give 0.5, beside a mean
                // miss of 0.325.
                return missUnder(i, place, kept) > bar ? 1.0 : 0.0;
            })};
}

void FactEstimate::meet(const FactMeeting& meeting) {
    // The fading up to this meeting must be worked out before the half-lives and the last time are
    // changed below.
    const double days = lastMetMs_ ? DaysBetween(*lastMetMs_, meeting.atMs) : 0.0;
    const std::vector<double> kept = keptAfter(days);
    const bool found = meeting.found;
    // miss(t) under each hypothesis, how well it foretold this outcome, and what is left after.
    for (std::size_t block = 0; block < size(); block += halfLives_) {
        for (std::size_t place = 0; place < halfLives_; ++place) {
            const std::size_t i = block + place;
            const double miss = missUnder(i, place, kept);
            // The clamp bears on the likelihood alone; the unclamped miss is what carries on to
            // the next meeting.
            const double foretold = std::clamp(miss, kSlip, 1.0 - kSlip);
            likelihood_[i] *= found ? 1.0 - foretold : foretold;
            // Found or missed, a meeting teaches the same. With first 0.7 and learn 0.6, a first
            // meeting leaves 0.42, which fades back to 0.56 one half-life later.
            missAfter_[i] = miss * learn_[i];
        }
    }
    // The first meeting lengthens nothing: the grid's half-lives are those that follow it.
    // `lastMetMs_` must still hold the earlier meeting here.
    if (lastMetMs_) {
        for (std::size_t i = 0; i < size(); ++i) {
            halfLifeDays_[i] *= halfLifeGain_[i];
        }
    }
    double largest = 0;
    for (const double l : likelihood_) {
        largest = std::max(largest, l);
    }
    // Kept at a largest of one, so that a long history never runs the weights out of range.
    if (largest > 0) {
        // Scaling all the weights alike leaves every weighted mean as it was.
        for (double& l : likelihood_) {
            l /= largest;
        }
    }
    lastMetMs_ = meeting.atMs;
    ++meetings_;
}

bool FactEstimate::knownAfterLastMeeting(const ChildPrior* prior) const {
    // Takes the misses as the last meeting left them, with no fading.
    return met() &&
           1.0 - weighted(prior, [this](std::size_t i, std::size_t) { return missAfter_[i]; }) >=
               kKnownFindChance;
}

std::vector<double> FactEstimate::fit(const ChildPrior* prior) const {
    const bool usePrior = prior != nullptr && prior->size() == size();
    std::vector<double> fit(likelihood_);
    if (usePrior) {
        for (std::size_t i = 0; i < fit.size(); ++i) {
            fit[i] *= (*prior)[i];
        }
    }
    double total = 0;
    for (const double f : fit) {
        total += f;
    }
    if (total > 0) {
        for (double& f : fit) {
            f /= total;
        }
    } else {
        // With nothing left to weigh, an even fit avoids dividing by zero.
        std::fill(fit.begin(), fit.end(), 1.0 / static_cast<double>(fit.size()));
    }
    return fit;
}

ChildPrior PriorOf(const std::vector<const FactEstimate*>& met, const ChildPrior* start,
                   int rounds) {
    // All estimates must share one grid, as the first one's size is used for the rest.
    const std::size_t size = met.empty() ? FactEstimate().fit().size() : met.front()->fit().size();
    const double even = 1.0 / static_cast<double>(size);
    ChildPrior first(size, even);
    if (start != nullptr && start->size() == size) {
        for (std::size_t i = 0; i < size; ++i) {
            // A hypothesis that `start` weighs at zero still gets a little weight, which a fit
            // could otherwise never bring back.
            first[i] = kLeastEvenShare * even + (1.0 - kLeastEvenShare) * (*start)[i];
        }
    }
    ChildPrior prior = first;
    const auto facts = static_cast<double>(met.size());
    // Four facts leave the starting prior a share of 1/5; from 49 facts on it stays at 0.02.
    const double firstShare = std::max(kLeastEvenShare, 1.0 / (facts + 1.0));
    // With no facts met the loop is skipped, so nothing is divided by zero and the starting prior
    // is returned.
    for (int round = 0; round < rounds && !met.empty(); ++round) {
        ChildPrior pooled(size, 0.0);
        for (const FactEstimate* estimate : met) {
            // Every fact in a round is read under the same prior, so their order does not matter
            // beyond rounding.
            const std::vector<double> fit = estimate->fit(&prior);
            for (std::size_t i = 0; i < size; ++i) {
                pooled[i] += fit[i];
            }
        }
        for (std::size_t i = 0; i < size; ++i) {
            prior[i] = firstShare * first[i] + (1.0 - firstShare) * pooled[i] / facts;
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
    // A fact at 0.93 after its last meeting and 0.85 now is due; one that only reached 0.8 is
    // weak.
    return estimate.knownAfterLastMeeting(prior) ? FactState::Due : FactState::Weak;
}

} // namespace pondwise
