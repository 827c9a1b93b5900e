#pragma once

// The scripted game played in the real program with the keys the plan gives, pair by pair:
// each pair's keys go once its deal has been logged, so the game is the plan's whatever the
// machine's pace. What it took, measured where the sounds are tried, is set against the times
// the game is meant to take.
#include "ScriptedPlan.h"

#include <QByteArray>
#include <vector>

class GameWindow;
class WindowWatch;

struct PlayedPair {
    // When the game dealt the pair (its log), and when its keys were sent.
    double dealtMs = 0;
    double keysSentMs = 0;
    // When tadpoles swimming away were first and last seen on the board after its keys; 0 for
    // never. The screen may still show the last meeting for a moment after the deal.
    double meetingSeenMs = 0;
    double meetingLastSeenMs = 0;
};

struct PlayedGame {
    std::vector<PlayedPair> pairs;
    double endKeysMs = 0;
    // The sweep's first blank cell seen, and its end: the whole board blank, or the leaderboard
    // shown (it may open over the board).
    double sweepSeenMs = 0;
    double sweepEndMs = 0;
    // When the leaderboard window was shown; the sweep's end where it was already open.
    double leaderboardMs = 0;
    // Empty when the game went as planned, else what went wrong.
    QByteArray failure;
};

// Chooses the demonstration game and plays it to the leaderboard.
PlayedGame playScriptedGame(GameWindow& window, WindowWatch& windows, const ScriptedPlan& plan);

// The time each step took against what the rules give it; empty when every one kept its time.
// `details` receives every figure measured, for the test's output.
QByteArray paceFaults(const ScriptedPlan& plan, const PlayedGame& game, QByteArray* details);

// Each meeting landing of the plan seen on the board, and no other.
QByteArray meetingsSeenFaults(const ScriptedPlan& plan, const PlayedGame& game);
