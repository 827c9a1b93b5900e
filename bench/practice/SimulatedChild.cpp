#include "SimulatedChild.h"

#include "ClassPrior.h"
#include "LandingObserver.h"
#include "QuestionChooser.h"
#include "VirtualPlatform.h"
#include "WeightedChooser.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace pondwise::bench {

namespace {

// Each kind of chance in a run has its own stream, so that the uniform draw, the drill and the
// oracle meet the same child on the same days with the same luck at each landing, and differ
// only in the questions drawn.
enum class Stream : std::uint32_t { Facts = 1, Schedule, Landings, Questions };

std::mt19937 StreamOf(std::uint32_t seed, int problemSet, Stream stream) {
    std::seed_seq sequence{seed, static_cast<std::uint32_t>(problemSet),
                           static_cast<std::uint32_t>(stream)};
    return std::mt19937(sequence);
}

double Within(const ValueRange& range, std::mt19937& chance) {
    return range.low +
           (range.high - range.low) * std::uniform_real_distribution<double>(0, 1)(chance);
}

// Draws each item with the child's true chance of a miss at it right now, never below
// kLeastWeight so that a fact mastered still comes up now and then.
class OracleChooser : public QuestionChooser {
  public:
    static constexpr double kLeastWeight = 0.02;
    // The chance's resolution: a draw is one of this many equal steps along the weights.
    static constexpr int kSteps = 1 << 24;

    OracleChooser(const SimulatedChild& child, const std::vector<std::size_t>& factOfItem,
                  const std::int64_t& nowMs)
        : child_(child), factOfItem_(factOfItem), nowMs_(nowMs) {}

    int Choose(const GameState& state, Platform& platform) override {
        const auto count = static_cast<std::size_t>(std::max<std::int16_t>(0, state.QuestionCount));
        // Both tadpoles of a pair are drawn at the same moment, from the same weights.
        if (weighedAtMs_ != nowMs_ || cumulative_.size() != count) {
            cumulative_.clear();
            double total = 0;
            for (std::size_t item = 0; item < count; ++item) {
                total +=
                    std::max(kLeastWeight, child_.facts()[factOfItem_[item]].missChance(nowMs_));
                cumulative_.push_back(total);
            }
            weighedAtMs_ = nowMs_;
        }
        const double at = (platform.Random(kSteps) + 0.5) / kSteps * cumulative_.back();
        const auto index =
            std::upper_bound(cumulative_.begin(), cumulative_.end(), at) - cumulative_.begin();
        return static_cast<int>(
            std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(count) - 1));
    }

  private:
    const SimulatedChild& child_;
    const std::vector<std::size_t>& factOfItem_;
    const std::int64_t& nowMs_;
    std::int64_t weighedAtMs_ = -1;
    std::vector<double> cumulative_;
};

// The greedy bound: the child's true state decides. A fact above the bar comes first, the most
// missed of them, then the most missed of the rest; a fact drawn in the last three draws waits,
// so that none takes more than a quarter of the draws, as the drill's.
class BoundChooser : public QuestionChooser {
  public:
    BoundChooser(const SimulatedChild& child, const std::vector<std::size_t>& factOfItem,
                 const std::int64_t& nowMs)
        : child_(child), factOfItem_(factOfItem), nowMs_(nowMs) {}

    void newGame() { lastDrawn_.clear(); }

    int Choose(const GameState& state, Platform& /*platform*/) override {
        const auto count = static_cast<std::size_t>(std::max<std::int16_t>(0, state.QuestionCount));
        const auto waits = [this](std::size_t fact) {
            return std::find(lastDrawn_.begin(), lastDrawn_.end(), fact) != lastDrawn_.end();
        };
        bool anyFree = false;
        for (std::size_t item = 0; item < count && !anyFree; ++item) {
            anyFree = !waits(factOfItem_[item]);
        }
        std::size_t chosen = 0;
        double best = -1;
        for (std::size_t item = 0; item < count; ++item) {
            const std::size_t fact = factOfItem_[item];
            if (anyFree && waits(fact)) {
                continue;
            }
            const double miss = child_.facts()[fact].missChance(nowMs_);
            const double worth = (miss > kMasteredMiss ? 1.0 : 0.0) + miss;
            if (worth > best) {
                best = worth;
                chosen = item;
            }
        }
        lastDrawn_.push_back(factOfItem_[chosen]);
        if (lastDrawn_.size() > static_cast<std::size_t>(drill::kWaitDraws)) {
            lastDrawn_.erase(lastDrawn_.begin());
        }
        return static_cast<int>(chosen);
    }

  private:
    const SimulatedChild& child_;
    const std::vector<std::size_t>& factOfItem_;
    const std::int64_t& nowMs_;
    std::vector<std::size_t> lastDrawn_;
};

// One child's run, a game at a time, so that a class's children can take turns by the clock.
class ChildPlay {
  public:
    ChildPlay(const ChildModel& model, const GameState& state, Draw draw, std::uint32_t seed);
    ChildPlay(const ChildPlay&) = delete;
    ChildPlay& operator=(const ChildPlay&) = delete;

    [[nodiscard]] bool over() const { return over_; }
    [[nodiscard]] std::int64_t nextStartMs() const { return nextStartMs_; }
    [[nodiscard]] const WeightedChooser& drill() const { return drill_; }
    [[nodiscard]] const ChildRun& run() const { return run_; }
    // The next game, the drill reading `classPrior` as what the children beside this one are
    // like when given.
    void playGame(const ChildPrior* classPrior = nullptr);

  private:
    std::array<std::size_t, 2> drawPair();

    const ChildModel& model_;
    const GameState& state_;
    Draw draw_;
    std::vector<std::string> questions_;
    std::vector<std::size_t> factOfItem_;
    SimulatedChild child_;
    GameSchedule schedule_;
    std::mt19937 landingChance_;
    testing::VirtualPlatform platform_;
    std::int64_t now_ = 0;
    WeightedChooser drill_;
    OracleChooser oracle_;
    BoundChooser bound_;
    QuestionChooser* chooser_ = nullptr;
    ChildRun run_;
    int game_ = 1;
    int landings_ = 0;
    std::int64_t nextStartMs_ = 0;
    bool over_ = false;
};

std::vector<std::string> DistinctQuestions(const GameState& state) {
    std::vector<std::string> questions;
    for (std::int16_t item = 0; item < state.QuestionCount; ++item) {
        const std::string& q = state.Questions[static_cast<std::size_t>(item)];
        if (std::find(questions.begin(), questions.end(), q) == questions.end()) {
            questions.push_back(q);
        }
    }
    return questions;
}

ChildPlay::ChildPlay(const ChildModel& model, const GameState& state, Draw draw, std::uint32_t seed)
    : model_(model), state_(state), draw_(draw), questions_(DistinctQuestions(state)),
      child_(model, questions_, state.ProblemSet, seed), schedule_(model, state.ProblemSet, seed),
      landingChance_(StreamOf(seed, state.ProblemSet, Stream::Landings)),
      platform_(StreamOf(seed, state.ProblemSet, Stream::Questions)()),
      oracle_(child_, factOfItem_, now_), bound_(child_, factOfItem_, now_) {
    // A question that a set holds twice is still one fact to the child and to the record.
    for (std::int16_t item = 0; item < state.QuestionCount; ++item) {
        const auto found = std::find(questions_.begin(), questions_.end(),
                                     state.Questions[static_cast<std::size_t>(item)]);
        factOfItem_.push_back(static_cast<std::size_t>(found - questions_.begin()));
    }
    switch (draw) {
    case Draw::Uniform:
        break;
    case Draw::Drill:
    case Draw::Class:
        chooser_ = &drill_;
        break;
    case Draw::Oracle:
        chooser_ = &oracle_;
        break;
    case Draw::Bound:
        chooser_ = &bound_;
        break;
    }
    nextStartMs_ = schedule_.nextStartMs();
}

std::array<std::size_t, 2> ChildPlay::drawPair() {
    std::array<std::size_t, 2> drawn{};
    for (std::size_t& item : drawn) {
        item =
            static_cast<std::size_t>(chooser_ != nullptr ? chooser_->Choose(state_, platform_)
                                                         : platform_.Random(state_.QuestionCount));
    }
    return drawn;
}

void ChildPlay::playGame(const ChildPrior* classPrior) {
    now_ = nextStartMs_;
    const int game = game_;
    if (game == 1 && child_.mastered(now_)) {
        run_.landingsToMastery = 0;
    }
    for (std::size_t r = 0; r < kReportedGames.size(); ++r) {
        if (game == kReportedGames[r]) {
            run_.meanMissAtGame[r] = child_.meanMissChance(now_);
        }
    }
    // Every figure is known once the child is there and the last game reported has begun.
    if (run_.landingsToMastery && game > kReportedGames.back()) {
        over_ = true;
        return;
    }
    const bool drilling = draw_ == Draw::Drill || draw_ == Draw::Class;
    if (drilling) {
        if (game == 1) {
            // A child new to the game: nothing recorded yet.
            drill_.prepare(state_, {}, now_, classPrior);
        } else {
            // The drill has noted every meeting since: the same as reading the record anew.
            drill_.resume(now_, classPrior);
        }
        for (std::size_t f = 0; f < questions_.size(); ++f) {
            if (child_.facts()[f].met()) {
                // The drill heard of every meeting the child had, so it has a reading.
                const double read = drill_.estimatedMiss(questions_[f], now_).value();
                run_.calibrationErrorSum += std::abs(read - child_.facts()[f].missChance(now_));
                ++run_.calibrationReadings;
            }
        }
    }
    bound_.newGame();
    std::uniform_real_distribution<double> unit(0, 1);
    // The game deals the preview pair one pair ahead: the drill draws each pair before the
    // landing before it is heard. The oracle and the bound draw as the pair falls.
    std::vector<std::array<std::size_t, 2>> ahead;
    if (drilling) {
        ahead.push_back(drawPair());
        ahead.push_back(drawPair());
    }
    for (int landing = 0; landing < model_.landingsPerGame; ++landing) {
        now_ += kLandingGapMs;
        std::array<std::size_t, 2> drawn{};
        if (drilling) {
            drawn = ahead.front();
            ahead.erase(ahead.begin());
        } else {
            drawn = drawPair();
        }
        std::array<LandedTadpole, 2> pair;
        for (std::size_t t = 0; t < pair.size(); ++t) {
            // Both drawn whether needed or not, to keep the landings' luck in step across
            // the draws.
            const double motherDraw = unit(landingChance_);
            const double missDraw = unit(landingChance_);
            pair[t].question = state_.Questions[drawn[t]];
            pair[t].answer = state_.Answers[drawn[t]];
            if (motherDraw >= model_.motherWaits) {
                continue;
            }
            const bool missed = child_.facts()[factOfItem_[drawn[t]]].meet(now_, missDraw);
            pair[t].outcome = missed ? FactOutcome::Missed : FactOutcome::Met;
        }
        if (drilling) {
            drill_.noteLanding(pair, now_);
            ahead.push_back(drawPair());
        }
        ++landings_;
        if (!run_.landingsToMastery && child_.mastered(now_)) {
            run_.landingsToMastery = landings_;
        }
    }
    ++game_;
    over_ = game_ > model_.games;
    if (!over_) {
        nextStartMs_ = schedule_.nextStartMs();
    }
}

} // namespace

FactMemory::FactMemory(double firstMiss, double learn, double halfLifeDays, double halfLifeGain)
    : firstMiss_(firstMiss), learn_(learn), halfLifeDays_(halfLifeDays),
      halfLifeGain_(halfLifeGain), missAfterMeeting_(firstMiss) {}

double FactMemory::missChance(std::int64_t nowMs) const {
    if (!lastMeetingMs_) {
        return firstMiss_;
    }
    const double days = static_cast<double>(nowMs - *lastMeetingMs_) / kDayMs;
    return firstMiss_ - (firstMiss_ - missAfterMeeting_) * std::exp2(-days / halfLifeDays_);
}

bool FactMemory::meet(std::int64_t nowMs, double draw) {
    const double chance = missChance(nowMs);
    missAfterMeeting_ = chance * learn_;
    lastMeetingMs_ = nowMs;
    halfLifeDays_ *= halfLifeGain_;
    return draw < chance;
}

SimulatedChild::SimulatedChild(const ChildModel& model, const std::vector<std::string>& facts,
                               int problemSet, std::uint32_t seed) {
    std::mt19937 chance = StreamOf(seed, problemSet, Stream::Facts);
    facts_.reserve(facts.size());
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const double firstMiss = Within(model.firstMiss, chance);
        const double learn = Within(model.learn, chance);
        const double halfLifeDays = Within(model.halfLifeDays, chance);
        const double halfLifeGain = Within(model.halfLifeGain, chance);
        facts_.emplace_back(firstMiss, learn, halfLifeDays, halfLifeGain);
    }
}

bool SimulatedChild::mastered(std::int64_t nowMs) const {
    return std::all_of(facts_.begin(), facts_.end(), [&](const FactMemory& fact) {
        return fact.missChance(nowMs) <= kMasteredMiss;
    });
}

double SimulatedChild::meanMissChance(std::int64_t nowMs) const {
    double total = 0;
    for (const FactMemory& fact : facts_) {
        total += fact.missChance(nowMs);
    }
    return facts_.empty() ? 0 : total / static_cast<double>(facts_.size());
}

GameSchedule::GameSchedule(const ChildModel& model, int problemSet, std::uint32_t seed)
    : chance_(StreamOf(seed, problemSet, Stream::Schedule)), skipDay_(model.skipDay),
      gamesPerDay_(model.gamesPerDay) {}

std::int64_t GameSchedule::nextStartMs() {
    if (day_ < 0 || gameOfDay_ == gamesPerDay_) {
        std::uniform_real_distribution<double> unit(0, 1);
        do {
            ++day_;
        } while (unit(chance_) < skipDay_);
        gameOfDay_ = 0;
    }
    return day_ * kDayMs + (kFirstGameHour + gameOfDay_++) * kHourMs;
}

ChildRun PlayChild(const ChildModel& model, const GameState& state, Draw draw, std::uint32_t seed) {
    ChildPlay play(model, state, draw, seed);
    while (!play.over()) {
        play.playGame();
    }
    return play.run();
}

std::vector<ChildRun> PlayClass(const ChildModel& model, const GameState& state,
                                const std::vector<std::uint32_t>& seeds) {
    std::vector<std::unique_ptr<ChildPlay>> plays;
    for (const std::uint32_t seed : seeds) {
        plays.push_back(std::make_unique<ChildPlay>(model, state, Draw::Class, seed));
    }
    ChildPrior classPrior;
    std::int64_t classPriorDay = -1;
    for (;;) {
        ChildPlay* next = nullptr;
        for (const auto& play : plays) {
            if (!play->over() && (next == nullptr || play->nextStartMs() < next->nextStartMs())) {
                next = play.get();
            }
        }
        if (next == nullptr) {
            break;
        }
        const std::int64_t day = next->nextStartMs() / kDayMs;
        if (day != classPriorDay) {
            std::vector<const FactEstimate*> met;
            for (const auto& play : plays) {
                for (const auto& [question, estimate] : play->drill().estimates()) {
                    met.push_back(&estimate);
                }
            }
            const ChildPrior before = classPrior;
            classPrior = PooledClassPrior(met, before.empty() ? nullptr : &before);
            classPriorDay = day;
        }
        next->playGame(&classPrior);
    }
    std::vector<ChildRun> runs;
    for (const auto& play : plays) {
        runs.push_back(play->run());
    }
    return runs;
}

} // namespace pondwise::bench
