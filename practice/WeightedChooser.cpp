#include "WeightedChooser.h"

#include <algorithm>

namespace pondwise {

namespace {
double NeedOf(const FactEstimate::MissReading& reading) {
    return drill::kMissShare * reading.miss + (1 - drill::kMissShare) * reading.chanceAbove;
}
} // namespace

void WeightedChooser::prepare(const GameState& state, const std::vector<FactMeetings>& record,
                              std::int64_t nowMs) {
    problemSet_ = state.ProblemSet;
    questions_.assign(state.Questions.begin(),
                      state.Questions.begin() + std::max<std::int16_t>(0, state.QuestionCount));
    estimates_.clear();
    for (const FactMeetings& fact : record) {
        estimates_.insert_or_assign(fact.question, EstimateOf(fact, parameters_));
    }
    resume(nowMs);
}

// The child's prior is drawn anew from the facts met, once a game.
void WeightedChooser::resume(std::int64_t nowMs) {
    std::vector<const FactEstimate*> met;
    for (const auto& [question, estimate] : estimates_) {
        met.push_back(&estimate);
    }
    prior_ = PriorOf(met);
    newFactNeed_ = NeedOf(FactEstimate(parameters_).readMiss(nowMs, drill::kMasteredMiss, &prior_));
    missNow_.clear();
    needNow_.clear();
    for (const auto& [question, estimate] : estimates_) {
        read(question, estimate, nowMs);
    }
    weigh();
}

void WeightedChooser::read(const std::string& question, const FactEstimate& estimate,
                           std::int64_t nowMs) {
    const FactEstimate::MissReading reading =
        estimate.readMiss(nowMs, drill::kMasteredMiss, &prior_);
    missNow_[question] = reading.miss;
    needNow_[question] = NeedOf(reading);
}

// Only the facts met are estimated anew: within a game the others fade by too little to matter,
// and the weights are brought up to date without running the whole model at every landing.
void WeightedChooser::noteLanding(const std::array<LandedTadpole, 2>& tadpoles,
                                  std::int64_t nowMs) {
    bool met = false;
    for (const LandedTadpole& t : tadpoles) {
        if (t.outcome == FactOutcome::NoMotherYet) {
            continue;
        }
        auto [estimate, added] = estimates_.try_emplace(t.question, parameters_);
        estimate->second.meet({nowMs, t.outcome == FactOutcome::Met});
        read(t.question, estimate->second, nowMs);
        met = true;
    }
    if (met) {
        weigh();
    }
}

// A fact is drawn by its need now; a fact not yet seen by the need a new fact has, which is high
// beside the facts learnt, so that new facts come in early on and then as the others are learnt,
// but not while many in play are still mostly missed.
void WeightedChooser::weigh() {
    weights_.clear();
    int struggling = 0;
    for (const std::string& q : questions_) {
        const auto found = missNow_.find(q);
        struggling += found != missNow_.end() && found->second >= drill::kStrugglingMiss &&
                      estimates_.at(q).meetings() >= drill::kStrugglingMeetings;
    }
    // A child who misses many of the facts in play gets no new ones until some are found, and
    // works on those most missed first: there the aim is fewer misses before mastery of the set.
    const bool struggles = struggling >= drill::kStrugglingAtOnce;
    const double unseen = struggles ? drill::kFloor : newFactNeed_;
    const std::map<std::string, double>& needs = struggles ? missNow_ : needNow_;
    for (const std::string& q : questions_) {
        const auto found = needs.find(q);
        const double need = found != needs.end() ? found->second : unseen;
        weights_.push_back(std::max(drill::kFloor, need));
    }
    CapShares(weights_);
    cumulative_.clear();
    double total = 0;
    for (const double w : weights_) {
        total += w;
        cumulative_.push_back(total);
    }
}

std::optional<double> WeightedChooser::estimatedMiss(const std::string& question,
                                                     std::int64_t nowMs) const {
    const auto found = estimates_.find(question);
    if (found == estimates_.end() || !found->second.met()) {
        return std::nullopt;
    }
    return found->second.missChance(nowMs, &prior_);
}

int WeightedChooser::Choose(const GameState& state, Platform& platform) {
    const auto count = static_cast<std::size_t>(std::max<std::int16_t>(0, state.QuestionCount));
    if (state.ProblemSet != problemSet_ || count != questions_.size() || count < 2 ||
        cumulative_.back() <= 0) {
        return platform.Random(state.QuestionCount);
    }
    const double at = (platform.Random(kSteps) + 0.5) / kSteps * cumulative_.back();
    const auto index =
        std::upper_bound(cumulative_.begin(), cumulative_.end(), at) - cumulative_.begin();
    return static_cast<int>(
        std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(count) - 1));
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
