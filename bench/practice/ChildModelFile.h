#pragma once

// A simulated child for bench_drill, described in a plain-text file of `key = value` lines:
//
//   first_miss = 0.2 0.8        # range of a fact's first chance of a miss
//   learn = 0.5 0.8             # range of what a meeting multiplies that chance by
//   half_life_days = 1 5        # range of the forgetting half-life before the first meeting
//   half_life_gain = 1.3 2.0    # range of what each meeting multiplies the half-life by
//   mother_waits = 0.6          # chance that a tadpole's mother is on the board
//   landings_per_game = 25
//   games_per_day = 1           # games start at 16:00, 17:00, ...
//   skip_day = 0.2              # chance that a whole day goes without a game
//   games = 400                 # the longest run before a child counts as never there
//   children = 200              # simulated children, seeds 1 to this
//   sets = 2 4                  # Start items to play
//   classmates = 30             # optional: each child also plays beside this many others of the
//                               # same ranges, its drill reading their records as a class's
//
// `#` starts a comment. Every key but `classmates` is needed once; a range is `low high` with low
// <= high. The parsing needs nothing but the standard library, so its test links nothing else.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pondwise::bench {

struct ValueRange {
    double low = 0;
    double high = 0;
};

struct ChildModel {
    ValueRange firstMiss;
    ValueRange learn;
    ValueRange halfLifeDays;
    ValueRange halfLifeGain;
    double motherWaits = 0;
    int landingsPerGame = 0;
    int gamesPerDay = 0;
    double skipDay = 0;
    int games = 0;
    int children = 0;
    std::vector<int> sets;
    // Children of the same ranges beside each one, as on a classroom machine; 0 for none.
    int classmates = 0;
};

// Why a file was refused: the key at fault and its line, 0 when the key is missing altogether.
struct ModelRefusal {
    std::string key;
    int line = 0;
    std::string reason;

    // "line 3: learn: ..." or "missing key games".
    [[nodiscard]] std::string describe() const;
};

// The games played reach at least this one, the last whose start the bench reports on.
constexpr int kFewestGames = 40;

// `text` is the whole file; `problemSetCount` is how many Start items `sets` may name.
std::variant<ChildModel, ModelRefusal> ParseChildModel(std::string_view text, int problemSetCount);

} // namespace pondwise::bench
