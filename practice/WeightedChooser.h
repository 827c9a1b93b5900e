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
// of the child's record, it estimates each fact's memory (MemoryModel.h) and draws each fact by
// how much it still needs practice: mostly the chance that it is not yet mastered (that the child
// would miss it more often than one time in ten), partly the estimated chance of a miss now. A
// missed fact comes back within the same game, a known one when its estimate has faded, and new
// facts wait while many in play are mostly missed. No fact takes more than about a quarter of the
// draws. A game whose set is not the one prepared (or a set of one item) is drawn uniformly.
class WeightedChooser : public QuestionChooser {
  public:
    void prepare(const GameState& state, const std::vector<FactMeetings>& record,
                 std::int64_t nowMs);
    // A new game of the set prepared last, every meeting since noted here: the same weights as
    // preparing again from the record, without reading the whole of it once more.
    void resume(std::int64_t nowMs);
    void noteLanding(const std::array<LandedTadpole, 2>& tadpoles, std::int64_t nowMs);
    int Choose(const GameState& state, Platform& platform) override;

    // The weights in the order of the set's items, after the cap.
    [[nodiscard]] const std::vector<double>& weights() const { return weights_; }
    // The drill's estimate of the chance of a miss at `question` now; nothing for a fact it has
    // not heard met.
    [[nodiscard]] std::optional<double> estimatedMiss(const std::string& question,
                                                      std::int64_t nowMs) const;

    // The chance's resolution: a draw is one of this many equal steps along the weights.
    static constexpr int kSteps = 1 << 24;

  private:
    void weigh();
    // Notes `estimate`'s reading at `nowMs` as the fact `question`'s.
    void read(const std::string& question, const FactEstimate& estimate, std::int64_t nowMs);

    int problemSet_ = 0;
    MemoryParameters parameters_;
    ChildPrior prior_;
    std::vector<std::string> questions_;
    std::map<std::string, FactEstimate> estimates_;
    // Each fact met: its estimated chance of a miss and its weight before the cap, as of the
    // game's start or its newest meeting.
    std::map<std::string, double> missNow_;
    std::map<std::string, double> needNow_;
    // The weight of a fact not yet met.
    double newFactNeed_ = 0.5;
    std::vector<double> weights_;
    std::vector<double> cumulative_;
};

namespace drill {
// The least weight of a fact in play: a known fact still turns up now and then.
constexpr double kFloor = 0.02;
// A fact is mastered while the child's chance of a miss at it is at most this: the drill's aim is
// every fact of the set there at once.
constexpr double kMasteredMiss = 0.1;
// The share of a fact's weight that is its estimated chance of a miss; the rest is the chance that
// it is not mastered yet. The second alone spends the draws where they are needed (a fact surely
// mastered needs none, one likely not needs one whether its miss is 0.15 or 0.8); the first keeps
// the facts most often missed, and those fading fastest, a little ahead of the others.
constexpr double kMissShare = 0.3;
constexpr double kLargestShare = 0.25;
// While this many facts in play, each met at least twice, are missed more often than not (three
// times in five), the unseen ones wait and the facts in play are drawn by their estimated chance
// of a miss alone. A fact missed at its one meeting, days ago, reads as mostly missed too, but
// that is how most facts begin, not a child struggling: held back behind such facts, a child who
// misses many at first would meet fewer facts in the first games than the uniform draw brings.
constexpr double kStrugglingMiss = 0.6;
constexpr int kStrugglingMeetings = 2;
constexpr int kStrugglingAtOnce = 6;
} // namespace drill

// Weights brought down so that no one fact takes more than about a quarter of the draws while
// the others share the rest: a weak fact never fills the board.
void CapShares(std::vector<double>& weights);

} // namespace pondwise
