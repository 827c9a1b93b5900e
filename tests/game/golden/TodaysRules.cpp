#include "TodaysRules.h"

#include "ObserverLog.h"
#include "ScreenLines.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pondwise::testing {

namespace {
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
    game_.Form_Load("/pond/");
    showScreen();
}

void TodaysRules::plan(const PlayerAction& action) {
    if (action.at <= now) {
        throw std::invalid_argument("an action planned for a moment that has passed");
    }
    const auto later = std::upper_bound(
        planned_.begin(), planned_.end(), action.at,
        [](std::int64_t at, const PlayerAction& planned) { return at < planned.at; });
    planned_.insert(later, action);
}

std::optional<std::int64_t> TodaysRules::nextTick() const {
    if (!timer.Enabled) {
        return std::nullopt;
    }
    return std::max(nextTickAt, now);
}

void TodaysRules::runUntil(std::int64_t until) {
    for (;;) {
        while (!made_.empty()) {
            const PlayerAction action = made_.front();
            made_.pop_front();
            handOn(action);
        }
        const std::int64_t nextAction = planned_.empty() ? kNever : planned_.front().at;
        const std::int64_t tick = nextTick().value_or(kNever);
        const std::int64_t next = std::min(nextAction, tick);
        if (next > until) {
            break;
        }
        passClockTo(next);
        if (!made_.empty()) {
            continue;
        }
        nextTickAt = now + timer.Interval;
        game_.Timer1_Timer();
    }
    passClockTo(until);
    showScreen();
}

// What happens at one moment is seen together: the screen is compared once time moves on.
void TodaysRules::passClockTo(std::int64_t until) {
    if (until > now) {
        showScreen();
    }
    playerActsUpTo(until);
    now = std::max(now, until);
}

void TodaysRules::playerActsUpTo(std::int64_t until) {
    while (!planned_.empty() && planned_.front().at <= until) {
        made_.push_back(planned_.front());
        trace_.push_back(ActionLine(planned_.front()));
        planned_.pop_front();
    }
}

void TodaysRules::handOn(const PlayerAction& action) {
    switch (action.move) {
    case Move::ShiftLeft:
        game_.Form_KeyDown(kKeyLeft, 0);
        break;
    case Move::ShiftRight:
        game_.Form_KeyDown(kKeyRight, 0);
        break;
    case Move::Turn:
        game_.Form_KeyDown(kKeyUp, 0);
        break;
    case Move::DropOneRow:
        game_.Form_KeyDown(kKeyDown, 0);
        break;
    case Move::ChooseProblemSet:
        game_.b1_Click(action.choice);
        break;
    case Move::ChooseLevel: {
        constexpr std::array<void (Game::*)(), 3> kLevels{&Game::j1_Click, &Game::j2_Click,
                                                          &Game::j3_Click};
        (game_.*kLevels.at(static_cast<std::size_t>(action.choice)))();
        break;
    }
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

void TodaysRules::waitBegins(Wait wait, int milliseconds) {
    if (onWait) {
        onWait(wait, now, now + milliseconds);
    }
}

// The actions the player made before this moment reach the rules here.
void TodaysRules::DoEvents() {
    for (const PlayerAction& action : made_) {
        queueEvent([this, action] { handOn(action); });
    }
    made_.clear();
    VirtualPlatform::DoEvents();
}

void TodaysRules::Sleep(int milliseconds) {
    showScreen();
    const Wait wait = !game_.state.Running   ? Wait::SweepStep
                      : removalWaits_++ == 0 ? Wait::Meeting
                                             : Wait::Cascade;
    waitBegins(wait, milliseconds);
    VirtualPlatform::Sleep(milliseconds);
    playerActsUpTo(now);
}

void TodaysRules::PlaySound(int number, bool waitForEnd) {
    showScreen();
    write("sound " + std::to_string(number) + (waitForEnd ? " wait" : ""));
    if (number == kMeetingSound) {
        removalWaits_ = 0;
    }
    if (waitForEnd) {
        waitBegins(Wait::Reward, soundLengthMs(number));
    }
    VirtualPlatform::PlaySound(number, waitForEnd);
    playerActsUpTo(now);
}

int TodaysRules::Random(int bound) {
    if (bound <= 0) {
        throw std::invalid_argument("Random needs a positive bound");
    }
    return static_cast<int>(
        (static_cast<std::uint64_t>(chance_()) * static_cast<std::uint64_t>(bound)) >> 32);
}

void TodaysRules::TimerChanged(const TimerElement& changed) {
    VirtualPlatform::TimerChanged(changed);
    sideLines_.push_back(std::string("timer ") + (changed.Enabled ? "on " : "off ") +
                         std::to_string(changed.Interval));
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
    std::vector<std::string> trace{HeaderLine(script)};
    TodaysRules rules(script.seed, trace);
    for (const PlayerAction& action : script.actions) {
        rules.plan(action);
    }
    rules.runUntil(script.end);
    trace.push_back(EndLine(script.end));
    return trace;
}

} // namespace pondwise::testing
