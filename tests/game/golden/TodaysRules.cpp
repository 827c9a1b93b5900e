/*
 * Plays a game under a virtual clock and turns what happens into trace lines. The run loop moves
 * the clock to the nearer of the next planned action and the game's deadline, hands actions over
 * first, then advances the game. The game calls back for sounds, random draws and records while it
 * works. Timer and record lines wait in a queue until the screen has been compared, so they follow
 * the screen's lines of the same moment.
 */
#include "TodaysRules.h"

#include "ObserverLog.h"
#include "ScreenLines.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pondwise::testing {

namespace {
// Stands for "no action" and "no deadline" in the minimum taken by runUntil. The end of a run must
// lie below it, as the loop stops only at a later moment.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// One word, so that a trace line splits at its spaces.
std::string OutcomeWord(FactOutcome outcome) {
    std::string word = ObserverLog::OutcomeName(outcome);
    std::replace(word.begin(), word.end(), ' ', '-');
    return word;
}
} // namespace

TodaysRules::TodaysRules(std::uint32_t seed, std::vector<std::string>& trace)
    : VirtualPlatform(seed), trace_(trace), chance_(seed) {
    game_.setLandingObserver(this);
    game_.onTickChanged = [this](bool on, int interval) {
        sideLines_.push_back(std::string("timer ") + (on ? "on " : "off ") +
                             std::to_string(interval));
    };
    // The tick as the window loads, before anyone listened.
    sideLines_.push_back("timer off " + std::to_string(game_.tickInterval()));
    showScreen();
}

void TodaysRules::plan(const PlayerAction& action) {
    // The present moment is refused too: after runUntil(1), an action at 1 throws.
    if (action.at <= now) {
        throw std::invalid_argument("an action planned for a moment that has passed");
    }
    // Finds the first action later than the new one, so equal times keep the order planned: with
    // 5, 5, 9 waiting, another 5 goes in before the 9.
    const auto later = std::upper_bound(
        planned_.begin(), planned_.end(), action.at,
        [](std::int64_t at, const PlayerAction& planned) { return at < planned.at; });
    planned_.insert(later, action);
}

std::optional<std::int64_t> TodaysRules::nextTick() const {
    // The game has a deadline during a pause as well, but that is the end of the wait and not a
    // tick.
    if (!game_.ticking() || game_.pausing()) {
        return std::nullopt;
    }
    return game_.nextDeadline();
}

void TodaysRules::runUntil(std::int64_t until) {
    for (;;) {
        const std::int64_t nextAction = planned_.empty() ? kNever : planned_.front().at;
        const std::int64_t deadline = game_.nextDeadline().value_or(kNever);
        // An overdue deadline counts as now, so the clock cannot run backwards: at 2001 a deadline
        // of 1990 gives 2001.
        const std::int64_t next = std::min(nextAction, std::max(deadline, now));
        if (next > until) {
            break;
        }
        passClockTo(next);
        while (!planned_.empty() && planned_.front().at <= now) {
            const PlayerAction action = planned_.front();
            planned_.pop_front();
            // Traced before it is handed on, because a sound the action causes writes its line at
            // once.
            trace_.push_back(ActionLine(action));
            handOn(action);
            noticeWait();
        }
        // Asked again, since the actions just handed on may have set, moved or removed the
        // deadline.
        const auto due = game_.nextDeadline();
        if (due && *due <= now) {
            game_.advance();
            noticeWait();
        }
    }
    passClockTo(until);
    // Needed for changes made at `until` itself, where passClockTo finds no time to pass.
    showScreen();
}

// What happens at one moment is seen together: the screen is compared once time moves on.
void TodaysRules::passClockTo(std::int64_t until) {
    if (until > now) {
        // Must come before the clock moves, as write stamps lines with `now`.
        showScreen();
        now = until;
    }
}

void TodaysRules::handOn(const PlayerAction& action) {
    switch (action.move) {
    case Move::ShiftLeft:
        game_.shiftLeft();
        break;
    case Move::ShiftRight:
        game_.shiftRight();
        break;
    case Move::Turn:
        game_.turn();
        break;
    case Move::DropOneRow:
        game_.dropOneRow();
        break;
    case Move::ChooseProblemSet:
        game_.chooseProblemSet(action.choice);
        break;
    case Move::ChooseLevel:
        game_.chooseLevel(action.choice);
        break;
    }
}

// A pause that has just begun is told to the bots once.
void TodaysRules::noticeWait() {
    // A wait is recognised by its end, so repeated calls inside one pause stop here.
    if (!game_.pausing() || waitTold_ == game_.nextDeadline()) {
        return;
    }
    waitTold_ = game_.nextDeadline();
    Wait wait = Wait::SweepStep;
    switch (game_.phase()) {
    case Phase::MeetingShown:
        // Counts from the last meeting sound, where PlaySound sets it to zero: the first wait is
        // Meeting, the following ones Cascade.
        wait = removalWaits_++ == 0 ? Wait::Meeting : Wait::Cascade;
        break;
    case Phase::RankReward:
        wait = Wait::Reward;
        break;
    default:
        break;
    }
    if (onWait) {
        onWait(wait, now, *waitTold_);
    }
}

void TodaysRules::write(const std::string& what) {
    trace_.push_back(std::to_string(now) + " " + what);
}

void TodaysRules::showScreen() {
    ScreenChanges(shown_, game_.view, [this](const std::string& line) { write(line); });
    for (const auto& line : sideLines_) {
        write(line);
    }
    sideLines_.clear();
}

int TodaysRules::PlaySound(int number) {
    showScreen();
    write("sound " + std::to_string(number) + (number == kRewardSound ? " wait" : ""));
    if (number == kMeetingSound) {
        removalWaits_ = 0;
    }
    return VirtualPlatform::PlaySound(number);
}

int TodaysRules::Random(int bound) {
    if (bound <= 0) {
        throw std::invalid_argument("Random needs a positive bound");
    }
    // Scales a 32-bit draw to 0 up to bound - 1 with one draw a call: 2^31 with bound 7 gives 3.5,
    // cut to 3.
    return static_cast<int>(
        (static_cast<std::uint64_t>(chance_()) * static_cast<std::uint64_t>(bound)) >> 32);
}

void TodaysRules::GameEnded(int problemSet, std::int32_t score) {
    showScreen();
    write("result set=" + std::to_string(problemSet) + " score=" + std::to_string(score));
    VirtualPlatform::GameEnded(problemSet, score);
}

void TodaysRules::GameStarted(int problemSet, int levelOffset) {
    sideLines_.push_back("record start set=" + std::to_string(problemSet) +
                         " offset=" + std::to_string(levelOffset));
}

void TodaysRules::PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) {
    std::string line = "record landed";
    for (const LandedTadpole& tadpole : tadpoles) {
        line += " " + tadpole.question + "=" + tadpole.answer + " " + OutcomeWord(tadpole.outcome);
    }
    sideLines_.push_back(line + " score=" + std::to_string(score));
}

void TodaysRules::GameFinished(std::int32_t score) {
    sideLines_.push_back("record finish score=" + std::to_string(score));
}

std::vector<std::string> Replay(const Script& script) {
    // The header goes in first because the constructor below already writes lines.
    std::vector<std::string> trace{HeaderLine(script)};
    TodaysRules rules(script.seed, trace);
    for (const PlayerAction& action : script.actions) {
        rules.plan(action);
    }
    // Actions later than the script's end stay unplayed.
    rules.runUntil(script.end);
    trace.push_back(EndLine(script.end));
    return trace;
}

} // namespace pondwise::testing
