/*
 * Plays one seeded game against TodaysRules and returns its trace. Player::play chooses a level
 * and a problem set, then loops: noteNewLines reads what the rules have added to lines_, and step
 * plans one timed action or lets time run. While the rules wait they call back into actInside,
 * which notes the wait and may plan actions within it. At the end the placed actions are matched
 * with the noted waits.
 */
#include "RecordingBot.h"

#include "AimingBot.h"
#include "TodaysRules.h"

#include <memory>
#include <random>

namespace pondwise::testing {

namespace {
constexpr std::int64_t kQuietEnd = 2500;
// Beyond this many landings a game is let fall to its end, to keep the traces small.
constexpr int kMostLandings = 300;

struct Span {
    PauseKind kind;
    std::int64_t from;
    std::int64_t to;
};

class Player {
  public:
    // The callback holds on to this Player's address, so a Player must not be copied or moved. The
    // header goes into lines_ before the rules are built, which keeps it the first line of the
    // trace.
    explicit Player(const Recipe& recipe)
        : recipe_(recipe), lines_{HeaderLine(Script{recipe.id, recipe.seed, {}, 0})},
          rules_(recipe.seed, lines_), dice_(recipe.seed * 2654435761u + 17) {
        rules_.onWait = [this](TodaysRules::Wait wait, std::int64_t from, std::int64_t to) {
            actInside(wait, from, to);
        };
    }

    Recording play();

  private:
    // The player's own choices all draw from dice_, so a draw added, dropped or moved changes the
    // rest of the game.
    int roll(int sides) { return std::uniform_int_distribution<int>(0, sides - 1)(dice_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(dice_) < p; }

    void act(std::int64_t at, Move move, int choice = 0) { rules_.plan({at, move, choice}); }
    void actAndWait(std::int64_t at, Move move, int choice = 0) {
        act(at, move, choice);
        rules_.runUntil(at);
    }
    // Any action, a Start item at `startPercent` in a hundred while the bot may still start
    // games.
    void actAnyhow(std::int64_t at, int startPercent);
    void actInside(TodaysRules::Wait wait, std::int64_t from, std::int64_t to);
    void noteNewLines();
    void step();
    Bot::Step randomStep();
    bool running() { return rules_.rules().state.Running; }

    Recipe recipe_;
    std::vector<std::string> lines_;
    TodaysRules rules_;
    std::mt19937 dice_;
    int startsLeft_ = 2;
    int landings_ = 0;
    std::size_t linesSeen_ = 0;
    // AimingBot's own hands are never used: its choices are played as timed actions.
    VirtualPlatform unusedHands_;
    // Null until a game starts with a target score above 0; while it is null, step plays at
    // random.
    std::unique_ptr<AimingBot> aiming_;
    std::vector<Span> waits_;
};

void Player::actAnyhow(std::int64_t at, int startPercent) {
    // With startPercent 12, picks 0 to 11 start a game, 12 to 27 choose a level and 28 to 99 press
    // a key. The cast relies on the four keys being the first four values of Move.
    const int pick = roll(100);
    if (pick < startPercent) {
        if (startsLeft_ > 0) {
            --startsLeft_;
            act(at, Move::ChooseProblemSet, 1 + roll(5));
        } else {
            act(at, Move::DropOneRow);
        }
    } else if (pick < startPercent + 16) {
        act(at, Move::ChooseLevel, roll(3));
    } else {
        act(at, static_cast<Move>(roll(4)));
    }
}

void Player::actInside(TodaysRules::Wait wait, std::int64_t from, std::int64_t to) {
    const PauseKind kind = wait == TodaysRules::Wait::Meeting   ? PauseKind::Meeting
                           : wait == TodaysRules::Wait::Cascade ? PauseKind::Cascade
                           : wait == TodaysRules::Wait::Reward  ? PauseKind::Reward
                                                                : PauseKind::Sweep;
    // A sweep that begins where the last one ended extends it: 100 to 150 and 150 to 200 become
    // 100 to 200. Kept apart, they would leave an action at 150 outside both, as play excludes
    // both ends.
    if (kind == PauseKind::Sweep && !waits_.empty() && waits_.back().kind == kind &&
        waits_.back().to == from) {
        waits_.back().to = to;
    } else {
        waits_.push_back({kind, from, to});
    }
    const double p = kind == PauseKind::Meeting   ? 0.4
                     : kind == PauseKind::Cascade ? 0.8
                     : kind == PauseKind::Reward  ? 1.0
                                                  : 0.05;
    if (!chance(p)) {
        return;
    }
    // A new game inside a wait is kept mostly for the rarer waits, the reward's above all.
    const int startPercent = kind == PauseKind::Meeting   ? 4
                             : kind == PauseKind::Cascade ? 12
                             : kind == PauseKind::Reward  ? 35
                                                          : 12;
    const int count = chance(kind == PauseKind::Reward ? 0.6 : 0.3) ? 2 : 1;
    // A wait from 100 to 150 gives times 101 to 150, so a wait must last at least 1 ms. The
    // actions are planned without running the clock, because the rules are the caller here.
    for (int i = 0; i < count; ++i) {
        // Anywhere after the wait has begun, up to its last moment.
        actAnyhow(from + 1 + roll(static_cast<int>(to - from)), startPercent);
    }
}

void Player::noteNewLines() {
    for (; linesSeen_ < lines_.size(); ++linesSeen_) {
        const std::string_view what = lines_[linesSeen_];
        if (what.find(" record start ") != std::string_view::npos && recipe_.targetScore > 0) {
            // Each started game gets a new bot, and the line's index gives later games of a
            // recording another seed.
            aiming_ = std::make_unique<AimingBot>(rules_.rules(), unusedHands_,
                                                  recipe_.seed + static_cast<unsigned>(linesSeen_),
                                                  recipe_.targetScore);
        }
        // The count runs on over all games of a recording, and the equality makes the swap to a
        // bot with target 0 happen at one landing alone.
        if (what.find(" record landed ") != std::string_view::npos &&
            ++landings_ == kMostLandings && aiming_) {
            aiming_ = std::make_unique<AimingBot>(rules_.rules(), unusedHands_, recipe_.seed, 0);
        }
    }
}

Bot::Step Player::randomStep() {
    const int pick = roll(100);
    return pick < 40   ? Bot::Step::Tick
           : pick < 55 ? Bot::Step::Left
           : pick < 70 ? Bot::Step::Right
           : pick < 85 ? Bot::Step::Up
                       : Bot::Step::Down;
}

void Player::step() {
    const std::int64_t now = rules_.time();
    const auto tick = rules_.nextTick();
    const int pick = roll(1000);
    // Of 1000 picks, 0 to 7 choose a level and 8 starts a game; with no starts left, 8 goes on to
    // an ordinary step.
    if (pick < 8) {
        actAndWait(now + 1 + roll(1500), Move::ChooseLevel, roll(3));
        return;
    }
    if (pick < 9 && startsLeft_ > 0) {
        --startsLeft_;
        actAndWait(now + 1 + roll(1500), Move::ChooseProblemSet, 1 + roll(5));
        return;
    }
    const Bot::Step choice = aiming_ ? aiming_->choose() : randomStep();
    if (choice == Bot::Step::Tick) {
        rules_.runUntil(tick ? *tick : now + 100);
        return;
    }
    // Now and then exactly when a tick is due; otherwise a little while after the last step.
    std::int64_t at = now + 1 + roll(aiming_ ? 150 : 700);
    if (tick && *tick > now && chance(0.05)) {
        at = *tick;
    }
    // Indexed by the numeric value of Bot::Step, so the order here has to follow that enum.
    constexpr std::array<Move, 5> kMoves{Move::DropOneRow, Move::ShiftLeft, Move::ShiftRight,
                                         Move::Turn, Move::DropOneRow};
    actAndWait(at, kMoves.at(static_cast<std::size_t>(choice)));
}

Recording Player::play() {
    std::int64_t at = 1 + roll(800);
    if (recipe_.level != 0 || chance(0.5)) {
        actAndWait(at, Move::ChooseLevel, recipe_.level);
    }
    if (chance(0.3)) {
        actAndWait(rules_.time() + 1 + roll(500), Move::DropOneRow);
    }
    actAndWait(rules_.time() + 1 + roll(1500), Move::ChooseProblemSet, recipe_.problemSet);
    // Ten hours of play at the most, whatever the bot does.
    constexpr std::int64_t kLongest = 10LL * 3600 * 1000;
    while (rules_.time() < kLongest) {
        // Read before the step, so that a game just started has its aiming bot for the next
        // choice.
        noteNewLines();
        if (running()) {
            step();
            continue;
        }
        if (startsLeft_ > 0 && chance(0.25)) {
            --startsLeft_;
            actAndWait(rules_.time() + 200 + roll(2300), Move::ChooseProblemSet, 1 + roll(5));
            continue;
        }
        break;
    }
    // A few more actions once the last game is over: keys that do nothing, a level.
    const std::int64_t last = rules_.time();
    // Up to three actions, 1 to 2000 ms after the last game and so before kQuietEnd. None is a
    // start, so they open no new game.
    for (int i = roll(4); i > 0; --i) {
        if (chance(0.5)) {
            act(last + 1 + roll(2000), Move::ChooseLevel, roll(3));
        } else {
            act(last + 1 + roll(2000), static_cast<Move>(roll(4)));
        }
    }
    rules_.runUntil(last + kQuietEnd);
    lines_.push_back(EndLine(last + kQuietEnd));

    Recording recording;
    recording.lines = std::move(lines_);
    for (const PlacedAction& placed : PlaceActions(recording.lines)) {
        PauseKind inside = PauseKind::None;
        for (const Span& wait : waits_) {
            // Both ends are excluded: in a wait from 100 to 150, actions at 101 and 149 are inside
            // and one at 150 is not.
            if (wait.from < placed.action.at && placed.action.at < wait.to) {
                inside = wait.kind;
            }
        }
        recording.seenInside.push_back(inside);
    }
    return recording;
}
} // namespace

std::vector<Recipe> CorpusRecipes() {
    std::vector<Recipe> recipes;
    // Id 37 gets problem set 3 (1 + 37 % 5), level 1 (7 % 3) and a target of 2100 to 5099 (case
    // 2). All combinations come round within 45 ids.
    for (int id = 0; id < 300; ++id) {
        Recipe recipe;
        recipe.id = id;
        recipe.seed = 20250 + static_cast<std::uint32_t>(id) * 7919u;
        recipe.problemSet = 1 + id % 5;
        recipe.level = (id / 5) % 3;
        std::mt19937 dice(recipe.seed);
        switch ((id / 15) % 3) {
        case 0:
            recipe.targetScore = 0;
            break;
        case 1:
            recipe.targetScore = 200 + static_cast<std::int32_t>(dice() % 1500);
            break;
        default:
            recipe.targetScore = 2100 + static_cast<std::int32_t>(dice() % 3000);
            break;
        }
        recipes.push_back(recipe);
    }
    return recipes;
}

Recording RecordGame(const Recipe& recipe) {
    Player player(recipe);
    return player.play();
}

} // namespace pondwise::testing
