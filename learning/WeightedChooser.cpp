#include "WeightedChooser.h"

#include <algorithm>

namespace pondwise {

namespace {
// Worths this close are one: the draw between them is left to chance.
constexpr double kSameWorth = 1e-9;

double WorthOf(const FactEstimate& estimate, std::int64_t nowMs, const ChildPrior& prior) {
    const FactEstimate::MissReading now = estimate.readMiss(nowMs, drill::kMasteredMiss, &prior);
    return now.chanceAbove + drill::kMissShare * now.miss;
}
} // namespace

void WeightedChooser::prepare(const GameState& state, const std::vector<FactMeetings>& record,
                              std::int64_t nowMs, const ChildPrior* classPrior) {
    problemSet_ = state.ProblemSet;
    questions_.assign(state.Questions.begin(),
                      state.Questions.begin() + std::max<std::int16_t>(0, state.QuestionCount));
    factOfItem_.clear();
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        const auto first = std::find(questions_.begin(), questions_.end(), questions_[i]);
        factOfItem_.push_back(static_cast<int>(first - questions_.begin()));
    }
    estimates_.clear();
    for (const FactMeetings& fact : record) {
        estimates_.insert_or_assign(fact.question, EstimateOf(fact, parameters_));
    }
    resume(nowMs, classPrior);
}

// The child's prior is drawn anew from the facts met, once a game.
void WeightedChooser::resume(std::int64_t nowMs, const ChildPrior* classPrior) {
    if (classPrior != nullptr) {
        classPrior_ = *classPrior;
    }
    std::vector<const FactEstimate*> met;
    for (const auto& [question, estimate] : estimates_) {
        met.push_back(&estimate);
    }
    prior_ = PriorOf(met, classPrior_.empty() ? nullptr : &classPrior_);
    newFactWorth_ = WorthOf(FactEstimate(parameters_), nowMs, prior_);
    missNow_.clear();
    worthNow_.clear();
    lastDrawn_.clear();
    for (const auto& [question, estimate] : estimates_) {
        read(question, estimate, nowMs);
    }
    weigh();
}

void WeightedChooser::read(const std::string& question, const FactEstimate& estimate,
                           std::int64_t nowMs) {
    missNow_[question] = estimate.missChance(nowMs, &prior_);
    worthNow_[question] = WorthOf(estimate, nowMs, prior_);
}

// Only the facts met are estimated anew: within a game the others fade by too little to matter,
// and the worths are brought up to date without running the whole model at every landing.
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

// A fact is worth its reading now; a fact not yet seen what a new fact is worth, which is high
// beside the facts learnt, so that new facts come in early on and then as the others are learnt,
// but not while many in play are still mostly missed.
void WeightedChooser::weigh() {
    worths_.clear();
    int struggling = 0;
    for (const std::string& q : questions_) {
        const auto found = missNow_.find(q);
        struggling += found != missNow_.end() && found->second >= drill::kStrugglingMiss &&
                      estimates_.at(q).meetings() >= drill::kStrugglingMeetings;
    }
    // A child who misses many of the facts in play gets no new ones until some are found, and
    // works on those most missed first: there the aim is fewer misses before mastery of the set.
    const bool struggles = struggling >= drill::kStrugglingAtOnce;
    const double unseen = struggles ? 0.0 : newFactWorth_;
    const std::map<std::string, double>& worths = struggles ? missNow_ : worthNow_;
    for (const std::string& q : questions_) {
        const auto found = worths.find(q);
        worths_.push_back(found != worths.end() ? found->second : unseen);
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

// The worths are kept up to date as the landings are heard: a draw only looks them up.
int WeightedChooser::Choose(const GameState& state, Platform& platform) {
    const auto count = static_cast<std::size_t>(std::max<std::int16_t>(0, state.QuestionCount));
    if (state.ProblemSet != problemSet_ || count != questions_.size() || count < 2) {
        return platform.Random(state.QuestionCount);
    }
    const auto waits = [this](std::size_t item) {
        return std::find(lastDrawn_.begin(), lastDrawn_.end(), factOfItem_[item]) !=
               lastDrawn_.end();
    };
    // A set of fewer facts than the wait lets every one of them wait at once: then none does.
    bool anyFree = false;
    for (std::size_t i = 0; i < count && !anyFree; ++i) {
        anyFree = !waits(i);
    }
    double best = -1;
    std::array<std::size_t, GameState::kItemCapacity> tied{};
    std::size_t ties = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if ((anyFree && waits(i)) || factOfItem_[i] != static_cast<int>(i)) {
            continue;
        }
        if (worths_[i] > best + kSameWorth) {
            best = worths_[i];
            ties = 0;
        }
        if (worths_[i] >= best - kSameWorth) {
            tied[ties++] = i;
        }
    }
    const std::size_t chosen =
        ties > 1 ? tied[static_cast<std::size_t>(platform.Random(static_cast<int>(ties)))]
                 : tied[0];
    lastDrawn_.push_back(factOfItem_[chosen]);
    if (lastDrawn_.size() > static_cast<std::size_t>(drill::kWaitDraws)) {
        lastDrawn_.erase(lastDrawn_.begin());
    }
    return static_cast<int>(chosen);
}

} // namespace pondwise
