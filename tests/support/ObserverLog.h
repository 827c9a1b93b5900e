/*
 * Turns observer calls into text lines that a test can compare in order. Every call ends in the
 * private `add`, which tells the callback first and stores the line afterwards; landings are also
 * kept as data.
 */
#pragma once

#include "LandingObserver.h"

#include <functional>
#include <string>
#include <vector>

namespace pondwise::testing {

// Keeps every game and landing it hears of, as short lines ("start 1 0", "landed 1+4=5 met |
// 1+2=3 no mother yet 30", "finish 470"), and tells `onEvent` at once.
class ObserverLog : public LandingObserver {
  public:
    static std::string OutcomeName(FactOutcome outcome) {
        switch (outcome) {
        case FactOutcome::Met:
            return "met";
        case FactOutcome::Missed:
            return "missed";
        case FactOutcome::NoMotherYet:
            return "no mother yet";
        }
        return "?";
    }

    void GameStarted(int problemSet, int levelOffset) override {
        add("start " + std::to_string(problemSet) + " " + std::to_string(levelOffset));
    }
    void PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) override {
        // Stored before `add` runs, so a callback can already find this landing here, though its
        // line is not yet in `lines`.
        landings.push_back(tadpoles);
        std::string line = "landed";
        for (const auto& t : tadpoles) {
            // Each tadpole closes with a bar, so the score follows the second one: "landed 1+4=5
            // met | 1+2=3 no mother yet | 30".
            line += " " + t.question + "=" + t.answer + " " + OutcomeName(t.outcome) + " |";
        }
        add(line + " " + std::to_string(score));
    }
    void GameFinished(std::int32_t score) override { add("finish " + std::to_string(score)); }

    std::vector<std::string> lines;
    std::vector<std::array<LandedTadpole, 2>> landings;
    std::function<void(const std::string&)> onEvent;

  private:
    void add(std::string line) {
        // An empty std::function throws when called, so the callback is optional only through this
        // test.
        if (onEvent) {
            onEvent(line);
        }
        lines.push_back(std::move(line));
    }
};

} // namespace pondwise::testing
