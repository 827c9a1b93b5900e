#pragma once

// Simulated children for bench_drill: what each one truly knows of each fact, and the games it
// plays with one way of drawing the questions. The draw never sees any of it; it hears only what
// a game hears, each landing's outcomes and time.
//
// A fact's chance of a miss at time t is m0 - (m0 - m) * 2^(-(t - t_last) / H): it creeps back
// from m, where the last meeting left it, towards the first chance m0. A meeting is a miss with
// that chance; after it m is the chance times the learning factor, and H grows by its gain.

#include "ChildModelFile.h"
#include "GameState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pondwise::bench {

constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kHourMs = 3600 * kSecondMs;
constexpr std::int64_t kDayMs = 24 * kHourMs;
constexpr std::int64_t kLandingGapMs = 10 * kSecondMs;
constexpr int kFirstGameHour = 16;

// Every fact at or below this chance of a miss is what mastering a set means.
constexpr double kMasteredMiss = 0.1;
// The games at whose start the mean true chance of a miss is reported.
constexpr std::array<int, 3> kReportedGames = {5, 15, 40};
static_assert(kReportedGames.back() <= kFewestGames);

// One fact as one child holds it.
class FactMemory {
  public:
    FactMemory(double firstMiss, double learn, double halfLifeDays, double halfLifeGain);

    [[nodiscard]] double missChance(std::int64_t nowMs) const;
    [[nodiscard]] bool met() const { return lastMeetingMs_.has_value(); }
    // A meeting at `nowMs`, a miss when `draw` (uniform in [0, 1)) falls below the chance of a
    // miss; true for a miss. The child learns from it either way.
    bool meet(std::int64_t nowMs, double draw);

  private:
    double firstMiss_;
    double learn_;
    double halfLifeDays_;
    double halfLifeGain_;
    double missAfterMeeting_;
    std::optional<std::int64_t> lastMeetingMs_;
};

// A child's facts, one for each distinct question of `questions`, each drawn once within the
// model's ranges from `seed`: the same seed and set give the same child.
class SimulatedChild {
  public:
    SimulatedChild(const ChildModel& model, const std::vector<std::string>& facts, int problemSet,
                   std::uint32_t seed);

    [[nodiscard]] std::vector<FactMemory>& facts() { return facts_; }
    [[nodiscard]] const std::vector<FactMemory>& facts() const { return facts_; }
    [[nodiscard]] bool mastered(std::int64_t nowMs) const;
    [[nodiscard]] double meanMissChance(std::int64_t nowMs) const;

  private:
    std::vector<FactMemory> facts_;
};

// When a child's games start: `games_per_day` of them at 16:00, 17:00, ... of each day, a whole
// day skipped with chance `skip_day`.
class GameSchedule {
  public:
    GameSchedule(const ChildModel& model, int problemSet, std::uint32_t seed);
    std::int64_t nextStartMs();

  private:
    std::mt19937 chance_;
    double skipDay_;
    int gamesPerDay_;
    std::int64_t day_ = -1;
    int gameOfDay_ = 0;
};

enum class Draw {
    Uniform, // every item alike, as a game without a chooser
    Drill,   // the weak-facts drill, as the practice record feeds it, each pair drawn a pair
             // ahead as the game deals it
    Oracle,  // by the child's true chance of a miss, which no program can know
    Bound,   // greedily by the child's true state: a fact above the bar, the most missed first,
             // never one of the last three drawn
    Class,   // the drill, reading the records of the children playing beside this one
};

struct ChildRun {
    // Landings played until every fact was mastered at once; nothing if never within the run.
    std::optional<int> landingsToMastery;
    // The mean true chance of a miss over the facts at the start of each of kReportedGames.
    std::array<double, kReportedGames.size()> meanMissAtGame{};
    // The drill's reading against the truth, summed over each met fact at each game's start.
    double calibrationErrorSum = 0;
    int calibrationReadings = 0;
};

// One child (`seed`) playing up to the model's games of the loaded set `state`, stopping once
// mastery and the last reported game are behind them: the games after tell nothing more, and
// the drill's calibration is judged over the games where its estimates decide something.
ChildRun PlayChild(const ChildModel& model, const GameState& state, Draw draw, std::uint32_t seed);

// The children `seeds` playing side by side, each on its own days, each drill reading at a game's
// start what the class is like from every child's record so far (as a classroom machine reads
// the class's records), the class's prior worked out once a day.
std::vector<ChildRun> PlayClass(const ChildModel& model, const GameState& state,
                                const std::vector<std::uint32_t>& seeds);

} // namespace pondwise::bench
