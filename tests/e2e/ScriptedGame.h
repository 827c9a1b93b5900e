#pragma once

// The demonstration game the end-to-end tests play, known in advance: the answers each pair
// brings and how far the player shifts it before dropping it. It holds a meeting that sets off
// a cascade, three meetings one straight after another (each meeting sound cut off by the
// next), landings without a meeting, and the end of the game with its sweep.
#include <array>
#include <cstddef>

struct ScriptedPair {
    // The answers of tadpole 0 and tadpole 1 (the demonstration set's answers are 2 to 10).
    int answer0 = 0;
    int answer1 = 0;
    // Columns the pair is moved before it is dropped: left when negative.
    int shift = 0;
};

// Board rows from the bottom (row 9) up, as each landing leaves them; column 0 on the left.
inline constexpr std::array<ScriptedPair, 18> kScriptedGame{{
    {5, 7, 0},  // row 9: . . 5 7 . .
    {8, 6, -1}, // row 8: . 8 6 . . .   (8 over an empty cell)
    {4, 5, -1}, // row 7: . 4 5 . . .
    // 6 meets the 6 on its left; the 5 above sinks onto the 5 below: a cascade.
    {6, 3, 1},
    // Columns 2 and 3 built up to row 5, so that the next pairs land after a short fall.
    {6, 2, 0},
    {3, 4, 0},
    {5, 6, 0},
    {2, 3, 0},
    // Each pair meets itself, the next one a moment after the last one's pause.
    {9, 9, 0},
    {10, 10, 0},
    {8, 8, 0},
    // No meeting more: the columns fill to the entry cells and the game ends.
    {4, 5, 0},
    {6, 7, 0},
    {4, 5, 0},
    {6, 7, 0},
    {4, 5, 0},
    // Dealt onto the taken entry cells, where the next tick ends the game; and the preview
    // drawn with it. Neither lands.
    {2, 3, 0},
    {2, 3, 0},
}};

// The pairs that land; the game ends at the tick after the last of them.
inline constexpr std::size_t kLandingPairs = kScriptedGame.size() - 2;

// The draws that deal it: each pair's two answers as indexes into the demonstration set,
// drawn first for the preview at the start and then at every deal. One game takes the whole
// script, and the next game starts it again.
constexpr int scriptedDraw(std::size_t n) {
    const ScriptedPair& pair = kScriptedGame[(n / 2) % kScriptedGame.size()];
    return (n % 2 == 0 ? pair.answer0 : pair.answer1) - 2;
}
