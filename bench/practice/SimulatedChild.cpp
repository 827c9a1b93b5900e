#include "SimulatedChild.h"

#include "LandingObserver.h"
#include "QuestionChooser.h"
#include "VirtualPlatform.h"
#include "WeightedChooser.h"

#include <algorithm>
#include <cmath>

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
    // As the drill's, so that both draws have the same resolution.
    static constexpr int kSteps = WeightedChooser::kSteps;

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
    const auto items = static_cast<std::size_t>(std::max<std::int16_t>(0, state.QuestionCount));
    // A question that a set holds twice is still one fact to the child and to the record.
    std::vector<std::string> questions;
    std::vector<std::size_t> factOfItem;
    for (std::size_t item = 0; item < items; ++item) {
        const auto found = std::find(questions.begin(), questions.end(), state.Questions[item]);
        factOfItem.push_back(static_cast<std::size_t>(found - questions.begin()));
        if (found == questions.end()) {
            questions.push_back(state.Questions[item]);
        }
    }
    SimulatedChild child(model, questions, state.ProblemSet, seed);
    GameSchedule schedule(model, state.ProblemSet, seed);
    std::mt19937 landingChance = StreamOf(seed, state.ProblemSet, Stream::Landings);
    std::uniform_real_distribution<double> unit(0, 1);
    testing::VirtualPlatform platform(StreamOf(seed, state.ProblemSet, Stream::Questions)());

    std::int64_t now = 0;
    WeightedChooser drill;
    OracleChooser oracle(child, factOfItem, now);
    QuestionChooser* chooser = draw == Draw::Drill    ? static_cast<QuestionChooser*>(&drill)
                               : draw == Draw::Oracle ? &oracle
                                                      : nullptr;
    ChildRun run;
    int landings = 0;
    for (int game = 1; game <= model.games; ++game) {
        now = schedule.nextStartMs();
        if (game == 1 && child.mastered(now)) {
            run.landingsToMastery = 0;
        }
        for (std::size_t r = 0; r < kReportedGames.size(); ++r) {
            if (game == kReportedGames[r]) {
                run.meanMissAtGame[r] = child.meanMissChance(now);
            }
        }
        // Every figure is known once the child is there and the last game reported has begun.
        if (run.landingsToMastery && game > kReportedGames.back()) {
            break;
        }
        if (draw == Draw::Drill) {
            if (game == 1) {
                drill.prepare(state, {}, now); // a child new to the game: nothing recorded yet
            } else {
                // The drill has noted every meeting since: the same as reading the record anew.
                drill.resume(now);
            }
            for (std::size_t f = 0; f < questions.size(); ++f) {
                if (child.facts()[f].met()) {
                    // The drill heard of every meeting the child had, so it has a reading.
                    const double read = drill.estimatedMiss(questions[f], now).value();
                    run.calibrationErrorSum += std::abs(read - child.facts()[f].missChance(now));
                    ++run.calibrationReadings;
                }
            }
        }
        for (int landing = 0; landing < model.landingsPerGame; ++landing) {
            now += kLandingGapMs;
            std::array<std::size_t, 2> drawn{};
            for (std::size_t& item : drawn) {
                item = static_cast<std::size_t>(chooser != nullptr
                                                    ? chooser->Choose(state, platform)
                                                    : platform.Random(state.QuestionCount));
            }
            std::array<LandedTadpole, 2> pair;
            for (std::size_t t = 0; t < pair.size(); ++t) {
                // Both drawn whether needed or not, to keep the landings' luck in step across
                // the draws.
                const double motherDraw = unit(landingChance);
                const double missDraw = unit(landingChance);
                pair[t].question = state.Questions[drawn[t]];
                pair[t].answer = state.Answers[drawn[t]];
                if (motherDraw >= model.motherWaits) {
                    continue;
                }
                const bool missed = child.facts()[factOfItem[drawn[t]]].meet(now, missDraw);
                pair[t].outcome = missed ? FactOutcome::Missed : FactOutcome::Met;
            }
            if (draw == Draw::Drill) {
                drill.noteLanding(pair, now);
            }
            ++landings;
            if (!run.landingsToMastery && child.mastered(now)) {
                run.landingsToMastery = landings;
            }
        }
    }
    return run;
}

} // namespace pondwise::bench
