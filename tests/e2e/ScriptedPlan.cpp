/*
 * Plays the scripted game through the rules on a virtual platform and records, for each pair that
 * lands, the keys pressed and what they brought. The platform reports its calls as text into one
 * list, which is emptied before each pair's fall and again before the last tick, so that meetings,
 * pauses and sweep steps can be counted from it. The queue of draws shrinks as the game deals,
 * which shows when a pair has landed.
 */
#include "ScriptedPlan.h"

#include "Game.h"
#include "ScriptedGame.h"
#include "VirtualPlatform.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kRemovalPauseMs = 500;
constexpr int kDemonstration = 1;
// More Downs than a pair can fall: the plan stops at the one that lands it.
constexpr int kMostDowns = 12;

} // namespace

ScriptedPlan planScriptedGame() {
    pondwise::testing::VirtualPlatform platform;
    for (std::size_t n = 0; n < 2 * kScriptedGame.size(); ++n) {
        platform.scriptedDraws.push_back(scriptedDraw(n));
    }
    std::vector<std::string> calls;
    platform.onCall = [&calls](const std::string& call) { calls.push_back(call); };
    pondwise::Game game(platform);
    game.chooseProblemSet(kDemonstration);

    ScriptedPlan plan;
    const auto dealt = [&platform] { return platform.scriptedDraws.size(); };
    for (std::size_t i = 0; i < kLandingPairs && platform.results.empty(); ++i) {
        PlannedPair planned;
        const int shift = kScriptedGame[i].shift;
        for (int k = 0; k < std::abs(shift); ++k) {
            game.make(shift < 0 ? pondwise::PlayerMove::ShiftLeft
                                : pondwise::PlayerMove::ShiftRight);
            planned.keys << (shift < 0 ? QStringLiteral("Left") : QStringLiteral("Right"));
        }
        calls.clear();
        const std::size_t before = dealt();
        // A landing deals the next pair and so takes draws from the queue; the changed size ends
        // the loop on that very Down.
        for (int k = 0; k < kMostDowns && dealt() == before; ++k) {
            game.dropOneRow();
            pondwise::testing::PassPauses(game, platform);
            planned.keys << QStringLiteral("Down");
        }
        // The list holds only this pair's fall: a meeting followed by one cascade step leaves two
        // 500 ms pauses, so removalSteps is 2.
        planned.meeting = std::count(calls.begin(), calls.end(), "Sound 104") > 0;
        planned.removalSteps = static_cast<int>(
            std::count(calls.begin(), calls.end(), "Pause " + std::to_string(kRemovalPauseMs)));
        planned.scoreAfter = game.state.Score;
        plan.pairs.push_back(planned);
    }
    calls.clear();
    game.dropOneRow();
    pondwise::testing::PassPauses(game, platform);
    plan.endKeys << QStringLiteral("Down");
    // Each pause in the closing tick is one sweep step; the number after the six characters of
    // "Pause " is its length, and the last one read stays.
    for (const std::string& call : calls) {
        if (call.rfind("Pause ", 0) == 0) {
            ++plan.sweepSteps;
            plan.sweepStepMs = std::stoi(call.substr(6));
        }
    }
    // -1 marks a game that gave no result, which the test tells apart from a score of 0.
    plan.finalScore = platform.results.empty() ? -1 : platform.results.back().score;
    plan.draws = static_cast<int>(2 * kScriptedGame.size() - platform.scriptedDraws.size());
    return plan;
}
