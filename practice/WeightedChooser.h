#pragma once

#include "FactKnowledge.h"
#include "LandingObserver.h"
#include "QuestionChooser.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pondwise {

// The weak-facts drill: draws each question with its weight from one child's record. Prepared
// when a game starts, from the game's loaded set; each landing of the game moves the weights of
// the facts it met, so a fact missed comes back within the same game. A game whose set is not the
// one prepared (or a set of one item) is drawn uniformly.
class WeightedChooser : public QuestionChooser {
  public:
    void prepare(const GameState& state, const std::vector<FactHistory>& histories,
                 std::int64_t nowMs);
    void noteLanding(const std::array<LandedTadpole, 2>& tadpoles, std::int64_t nowMs);
    int Choose(const GameState& state, Platform& platform) override;

    // The weights in the order of the set's items, after the cap.
    [[nodiscard]] const std::vector<double>& weights() const { return weights_; }

    // The chance's resolution: a draw is one of this many equal steps along the weights.
    static constexpr int kSteps = 1 << 24;

  private:
    void weigh(std::int64_t nowMs);

    int problemSet_ = 0;
    std::vector<std::string> questions_;
    std::map<std::string, FactHistory> histories_;
    std::vector<double> weights_;
    std::vector<double> cumulative_;
};

} // namespace pondwise
