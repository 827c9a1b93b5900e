#include "WeightedChooser.h"

#include <algorithm>

namespace pondwise {

void WeightedChooser::prepare(const GameState& state, const std::vector<FactHistory>& histories,
                              std::int64_t nowMs) {
    problemSet_ = state.ProblemSet;
    questions_.assign(state.Questions.begin(),
                      state.Questions.begin() + std::max<std::int16_t>(0, state.QuestionCount));
    histories_.clear();
    for (const FactHistory& h : histories) {
        histories_[h.question] = h;
    }
    weigh(nowMs);
}

void WeightedChooser::noteLanding(const std::array<LandedTadpole, 2>& tadpoles,
                                  std::int64_t nowMs) {
    bool met = false;
    for (const LandedTadpole& t : tadpoles) {
        if (t.outcome == FactOutcome::NoMotherYet) {
            continue;
        }
        FactHistory& h = histories_[t.question];
        h.question = t.question;
        h.newestFirst.insert(h.newestFirst.begin(), t.outcome);
        if (h.newestFirst.size() > static_cast<std::size_t>(kKnownAfter)) {
            h.newestFirst.resize(kKnownAfter);
        }
        if (t.outcome == FactOutcome::Missed) {
            h.lastMissMs = nowMs;
        }
        met = true;
    }
    if (met) {
        weigh(nowMs);
    }
}

void WeightedChooser::weigh(std::int64_t nowMs) {
    weights_.clear();
    for (const std::string& q : questions_) {
        const auto found = histories_.find(q);
        weights_.push_back(found == histories_.end() ? drill::kUnseen
                                                     : DrillWeight(found->second, nowMs));
    }
    CapShares(weights_);
    cumulative_.clear();
    double total = 0;
    for (const double w : weights_) {
        total += w;
        cumulative_.push_back(total);
    }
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

} // namespace pondwise
