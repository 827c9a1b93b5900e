#pragma once

// What the scripted game does, worked out by the rules themselves under a virtual clock: the
// keys that play each pair and what its landing brings. The real program, played with the same
// keys and dealt the same draws, must do the same on the screen and through the speaker.
#include <QStringList>
#include <vector>

struct PlannedPair {
    // Shifts, then exactly the Downs that land the pair: one more would drop the next pair.
    QStringList keys;
    bool meeting = false;
    // Half-second pauses before the removal steps: more than one for a cascade.
    int removalSteps = 0;
    int scoreAfter = 0;
};

struct ScriptedPlan {
    std::vector<PlannedPair> pairs;
    // The key whose tick finds the entry taken and ends the game, and the sweep's steps.
    QStringList endKeys;
    int sweepSteps = 0;
    int sweepStepMs = 0;
    int finalScore = 0;
    // Draws the whole game took: the script's, to the last.
    int draws = 0;
};

ScriptedPlan planScriptedGame();
