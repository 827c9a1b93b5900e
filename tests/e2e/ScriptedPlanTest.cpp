// The scripted game holds what the end-to-end tests rely on, every time: worked out by the
// rules under a virtual clock, so that a change to the script or to the rules that loses one of
// these events fails here, not as a sound test that has nothing left to check.
#include "ScriptedPlan.h"

#include "ScriptedGame.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedGame, HoldsACascadeMeetingsInARowAndAnEnd) {
    const ScriptedPlan plan = planScriptedGame();
    ASSERT_EQ(plan.pairs.size(), kLandingPairs);
    EXPECT_GE(plan.finalScore, 0) << "the game did not end at the tick after its last pair";
    // One game takes the whole script, so that the next game starts it again.
    EXPECT_EQ(plan.draws, static_cast<int>(2 * kScriptedGame.size()));
    EXPECT_EQ(plan.sweepSteps, 60);

    int cascades = 0;
    int quiet = 0;
    int longestRun = 0;
    int run = 0;
    for (const PlannedPair& pair : plan.pairs) {
        cascades += pair.removalSteps >= 2 ? 1 : 0;
        quiet += pair.meeting ? 0 : 1;
        EXPECT_EQ(pair.meeting, pair.removalSteps > 0);
        // A meeting right after another one is heard before the last one's sound has ended
        // only when the pair falls a short way.
        if (pair.meeting && run > 0) {
            EXPECT_LE(pair.keys.count(QStringLiteral("Down")), 6);
        }
        run = pair.meeting ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_GE(cascades, 1);
    EXPECT_GE(longestRun, 3);
    EXPECT_GE(quiet, 5);
}

} // namespace
