#pragma once

// What the game believes a child remembers of each fact: the chance that the child finds it now,
// estimated from every meeting of the fact in the child's record (found or missed, and when).
//
// The shape is half-life regression's (Settles and Meeder, "A Trainable Spaced Repetition Model
// for Language Learning", ACL 2016): what a meeting taught fades exponentially with the time
// since, p = 2^(-t/h), and each meeting lengthens the half-life h. One change for children
// drilling sums: the chance of a miss fades back towards where the fact began, not towards
// certain failure (a child who once could not add 7+5 is no worse than that later).
//
//   miss(t) = first - (first - after) * 2^(-(t - last) / halfLife)
//   at a meeting:  after = miss(t) * learn;  halfLife = halfLife * gain;  last = t
//
// A fact's own `first`, `learn`, `halfLife` and `gain` are not known: the estimate is the mean of
// miss(t) over a grid of them, each weighed by the chance it gave the outcomes met so far.
//
// A landing whose mother was not on the board is not a meeting and tells nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// The model's parameters: the values its hypotheses about a fact span. A child's facts differ
// (7+5 is harder than 2+1 for most), so each fact's own meetings decide, by Bayes' rule, which
// hypotheses fit it; before them, the child's other facts do (ChildPrior). The ranges are wide
// round figures around what the spaced-repetition literature reports for young learners: a
// half-life from under two hours to over a week after the first meeting, growing by a twentieth
// to double at each one (Settles and Meeder 2016; Anki's FSRS fits the same growth as its
// stability factor), and a meeting that takes away a tenth to seven tenths of the chance of a
// miss. The steps are fine enough that a child's prior can settle near how that child truly
// learns: a coarser grid, of four or five values a side, mixes values on either side of it and
// misjudges how a fact met many times fades.
struct MemoryParameters {
    std::vector<double> firstMiss{0.1, 0.25, 0.4, 0.55, 0.7, 0.85};
    std::vector<double> learn{0.3, 0.45, 0.6, 0.75, 0.9};
    std::vector<double> halfLifeDays{0.07, 0.15, 0.35, 0.8, 1.8, 4.0, 9.0};
    std::vector<double> halfLifeGain{1.05, 1.2, 1.4, 1.65, 2.0};
};

// A fact is known while its estimated chance of being found is at least this.
constexpr double kKnownFindChance = 0.9;

struct FactMeeting {
    std::int64_t atMs = 0;
    bool found = false;
};

// How the child's facts tend to go, as a weight for each hypothesis of the grid: alike at first,
// then drawn from the facts the child has met (a child who learns quickly tends to learn most
// facts quickly), so that a fact met once or twice is read in the light of the others.
using ChildPrior = std::vector<double>;

// One fact's estimate, brought up to date meeting by meeting, oldest first: every hypothesis of
// the parameters follows the fact's meetings, weighed by how well it foretold their outcomes.
class FactEstimate {
  public:
    explicit FactEstimate(const MemoryParameters& parameters = {});

    void meet(const FactMeeting& meeting);

    // The estimated chance of a miss at `nowMs`; with no prior, every hypothesis alike.
    [[nodiscard]] double missChance(std::int64_t nowMs, const ChildPrior* prior = nullptr) const;
    // The estimated chance of a miss at `nowMs`, and how likely it is that the child's true
    // chance of a miss is above `bar` then: the first may be low while the second is not, for a
    // fact whose few finds leave open whether it is learnt.
    struct MissReading {
        double miss = 0;
        double chanceAbove = 0;
    };
    [[nodiscard]] MissReading readMiss(std::int64_t nowMs, double bar,
                                       const ChildPrior* prior = nullptr) const;
    [[nodiscard]] double findChance(std::int64_t nowMs, const ChildPrior* prior = nullptr) const {
        return 1.0 - missChance(nowMs, prior);
    }
    [[nodiscard]] bool met() const { return lastMetMs_.has_value(); }
    [[nodiscard]] int meetings() const { return meetings_; }
    [[nodiscard]] std::optional<std::int64_t> lastMetMs() const { return lastMetMs_; }
    // Whether the fact was known right after its newest meeting.
    [[nodiscard]] bool knownAfterLastMeeting(const ChildPrior* prior = nullptr) const;
    // How well each hypothesis foretold the meetings, summing to one.
    [[nodiscard]] std::vector<double> fit(const ChildPrior* prior = nullptr) const;

  private:
    // What each share after `days` of what the last meeting taught, one for each half-life
    // there is now (see `halfLives_`).
    [[nodiscard]] std::vector<double> keptAfter(double days) const;
    // The weighted mean of `value(i, place)` over the hypotheses, each weighed by its likelihood
    // and the prior; `place` is the hypothesis's place among the half-lives.
    template <typename Value>
    [[nodiscard]] double weighted(const ChildPrior* prior, const Value& value) const;
    // The chance of a miss at `nowMs` under hypothesis `i`, given what each share of the last
    // meeting's teaching is kept by then (`keptAfter`).
    [[nodiscard]] double missUnder(std::size_t i, std::size_t place,
                                   const std::vector<double>& kept) const {
        return firstMiss_[i] - (firstMiss_[i] - missAfter_[i]) * kept[place];
    }
    [[nodiscard]] std::size_t size() const { return likelihood_.size(); }

    // Every hypothesis about the fact has a place, the same in each of these: its parameters,
    // its chance of a miss right after the last meeting, and how well it foretold the meetings
    // (the largest kept at one). One array each, so that a meeting's pass over them runs several
    // hypotheses at once: reading a class's record is mostly that pass.
    std::vector<double> firstMiss_;
    std::vector<double> learn_;
    std::vector<double> halfLifeDays_;
    std::vector<double> halfLifeGain_;
    std::vector<double> missAfter_;
    std::vector<double> likelihood_;
    // The hypotheses run through the half-lives and their gains innermost, and every hypothesis
    // of one half-life and gain has met the fact as often: each block of this many hypotheses
    // holds the same half-lives, in the same order.
    std::size_t halfLives_;
    std::optional<std::int64_t> lastMetMs_;
    int meetings_ = 0;
};

// One fact's meetings in the child's record, oldest first.
struct FactMeetings {
    std::string question;
    std::vector<FactMeeting> oldestFirst;
};

// The child's prior from the estimates of the facts it has met: their fits pooled, each read in
// the light of the pooled fits before, with a share of where it starts kept so that no hypothesis
// is ever ruled out for a fact not yet met. It starts from `start` when given (what the child's
// class is like: the prior of the class's facts) and from every hypothesis alike otherwise; a
// child who has met few facts keeps more of it. A little of the even prior is always kept.
//
// Each round reads every fact's fit in the light of the prior before (expectation-maximisation):
// a child's facts settle on how this child learns and forgets most of the way in a handful of
// rounds, and more rounds only fit a handful of answers more closely.
constexpr int kPriorRounds = 10;
ChildPrior PriorOf(const std::vector<const FactEstimate*>& met, const ChildPrior* start = nullptr,
                   int rounds = kPriorRounds);

// The estimate of a fact from its whole history.
FactEstimate EstimateOf(const FactMeetings& fact, const MemoryParameters& parameters = {});

// What the report tells of a fact, as the model sees it now.
enum class FactState {
    Known,      // an estimated chance of being found of at least 0.9 now
    Due,        // known after its newest meeting, fallen below that since: time to review it
    Weak,       // met, and neither
    NotYetSeen, // never met
};

FactState StateOf(const FactEstimate& estimate, std::int64_t nowMs,
                  const ChildPrior* prior = nullptr);

} // namespace pondwise
