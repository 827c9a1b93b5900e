#pragma once

#include "LandingObserver.h"
#include "MemoryModel.h"
#include "QuestionChooser.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// The weak-facts drill. Prepared when a game starts, from the game's loaded set and every meeting
// of the child's record, it estimates each fact's memory (MemoryModel.h) and gives each fact a
// worth now: how likely it is that the child would still miss it more often than one time in ten,
// and, a little, how often it is missed now. Each draw takes the fact worth most, but never one of
// the last three drawn, so no fact takes more than a quarter of the draws. A missed fact comes
// back within the same game, a known one when its estimate has faded, and new facts wait while
// many in play are mostly missed. A child's facts are read in the light of what the child's class
// (or the children sharing a record) are like, when that is given. A game whose set is not the
// one prepared (or a set of one item) is drawn uniformly.
class WeightedChooser : public QuestionChooser {
  public:
    // `classPrior`, when given, is what the children beside this one are like (PriorOf over their
    // facts): a child who has met few facts starts from it rather than from an even prior.
    void prepare(const GameState& state, const std::vector<FactMeetings>& record,
                 std::int64_t nowMs, const ChildPrior* classPrior = nullptr);
    // A new game of the set prepared last, every meeting since noted here: the same worths as
    // preparing again from the record, without reading the whole of it once more.
    void resume(std::int64_t nowMs, const ChildPrior* classPrior = nullptr);
    void noteLanding(const std::array<LandedTadpole, 2>& tadpoles, std::int64_t nowMs);
    int Choose(const GameState& state, Platform& platform) override;

    // Each item's worth now, in the order of the set's items.
    [[nodiscard]] const std::vector<double>& worths() const { return worths_; }
    // The drill's estimate of the chance of a miss at `question` now; nothing for a fact it has
    // not heard met.
    [[nodiscard]] std::optional<double> estimatedMiss(const std::string& question,
                                                      std::int64_t nowMs) const;
    // Every fact the drill has heard met, as it estimates them: a class's drills read each
    // other's.
    [[nodiscard]] const std::map<std::string, FactEstimate>& estimates() const {
        return estimates_;
    }

  private:
    void weigh();
    // Notes `estimate`'s reading at `nowMs` as the fact `question`'s.
    void read(const std::string& question, const FactEstimate& estimate, std::int64_t nowMs);

    int problemSet_ = 0;
    MemoryParameters parameters_;
    ChildPrior classPrior_;
    ChildPrior prior_;
    std::vector<std::string> questions_;
    // The fact of each item: a set may hold a question twice, and it is one fact.
    std::vector<int> factOfItem_;
    std::map<std::string, FactEstimate> estimates_;
    // Each fact met: its estimated chance of a miss and its worth, as of the game's start or its
    // newest meeting.
    std::map<std::string, double> missNow_;
    std::map<std::string, double> worthNow_;
    // The worth of a fact not yet met.
    double newFactWorth_ = 1;
    std::vector<double> worths_;
    // The facts of the newest draws, newest last.
    std::vector<int> lastDrawn_;
};

namespace drill {
// A fact is mastered while the child's chance of a miss at it is at most this: the drill's aim is
// every fact of the set there at once.
constexpr double kMasteredMiss = 0.1;
// A fact's worth is the chance that it is above the bar now: it spends the draws where they are
// needed (a fact surely mastered needs none; one likely not needs one whether its miss is 0.15 or
// 0.8). A fact that has faded comes back by it, as soon as it is likely above the bar again.
// Adding a share of the chance that a fact will be above the bar a day on, so that of two facts
// alike now the one fading faster came first, was tried on the simulated children: it drew
// facts still below the bar ahead of their time, and the children took no less time to master
// their sets, some kinds longer.
// And this share of its estimated chance of a miss now: among facts all likely above the bar, the
// most missed (a fact never met among them) come first, so the draws spread over the facts a
// child misses most rather than going round a few, and the misses of the first games fall at
// least as fast as with the uniform draw.
constexpr double kMissShare = 0.6;
// A fact drawn in this many of the newest draws waits: no fact takes more than a quarter of the
// draws, a weak fact never fills the board, and a pair is two facts.
constexpr int kWaitDraws = 3;
constexpr double kLargestShare = 1.0 / (kWaitDraws + 1);
// While this many facts in play, each met at least twice, are missed more often than not (three
// times in five), the unseen ones wait and the facts in play are drawn by their estimated chance
// of a miss alone. A fact missed at its one meeting, days ago, reads as mostly missed too, but
// that is how most facts begin, not a child struggling: held back behind such facts, a child who
// misses many at first would meet fewer facts in the first games than the uniform draw brings.
constexpr double kStrugglingMiss = 0.6;
constexpr int kStrugglingMeetings = 2;
constexpr int kStrugglingAtOnce = 6;
} // namespace drill

} // namespace pondwise
