#pragma once

#include "PauseCoverage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pondwise::testing {

// How a recorded game is played: its first problem set and level, and its player.
struct Recipe {
    int id = 0;
    std::uint32_t seed = 0;
    int problemSet = 1;
    int level = 0;
    // 0: presses keys at random; above 0: aims for meetings until the score reaches it.
    std::int32_t targetScore = 0;
};

// The 300 games of the corpus: every problem set and level alike, a third each played at
// random, aiming low and aiming past the rank marks.
std::vector<Recipe> CorpusRecipes();

struct Recording {
    std::vector<std::string> lines;
    // Where the player acted, as the rules' own waits showed it while they were played.
    std::vector<PauseKind> seenInside;
};

// Plays one game of today's rules with a seeded bot, which acts at random moments, also inside
// every kind of wait the rules make: keys, Start items and levels. The bot may start two more
// games on the way; the script ends a little after the last one has ended.
Recording RecordGame(const Recipe& recipe);

} // namespace pondwise::testing
