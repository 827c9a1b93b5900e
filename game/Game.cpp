#include "Game.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace pondwise {

namespace {
// Lets std::visit take one lambda per kind of step.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;
} // namespace

Game::Game(Platform& platform, ProblemSetSource problemSets)
    : platform_(platform), problemSets_(std::move(problemSets)) {
    SetTimerEnabled(false);
    view.rankPortrait.Visible = false;
    for (auto& preview : view.preview) {
        preview.Caption = "0";
        preview.Visible = false;
    }
    for (auto& tadpole : view.tadpoles) {
        tadpole.Bitmap = kTadpoleBitmap;
        tadpole.Visible = false;
    }
    for (auto& cell : view.cells) {
        cell.Bitmap = kFrogMotherBitmap;
        cell.Visible = false;
    }
    state.ProblemSet = 1;
}

void Game::PrintOnCell(int cellNumber, const std::string& text) {
    view.cells[static_cast<std::size_t>(cellNumber)].Printed = text;
}

std::optional<Millis> Game::nextDeadline() const {
    if (pausing()) {
        return pauseEnds_;
    }
    if (tickOn_ && !closed_ && !paused()) {
        return nextTick_;
    }
    return std::nullopt;
}

void Game::advance() {
    if (running_ || paused()) {
        return;
    }
    const Millis now = platform_.Now();
    if (pausing()) {
        if (now < pauseEnds_) {
            return;
        }
        endPause();
    } else if (tickOn_ && !closed_ && now >= nextTick_) {
        // The tick keeps its beat when it comes a little late; after a long stall it starts anew.
        nextTick_ =
            now - nextTick_ < tickInterval_ ? nextTick_ + tickInterval_ : now + tickInterval_;
        doFirst({step::Tick{}});
    } else {
        return;
    }
    run();
}

void Game::take(Step input) {
    if (closed_ || (paused() && std::holds_alternative<step::Move>(input))) {
        return;
    }
    if (std::holds_alternative<step::ChooseProblemSet>(input)) {
        resume();
    }
    steps_.push_back(input);
    run();
}

// Carries out steps, the next one first, until none is left or a pause has begun. The player's
// input waits behind the rules' own steps, so it comes in once they are done. Once the window
// has closed, every pause ends as it begins.
void Game::run() {
    if (running_) {
        return;
    }
    running_ = true;
    while (!steps_.empty() && !paused()) {
        if (pausing()) {
            if (!closed_) {
                break;
            }
            endPause();
        }
        const Step next = steps_.front();
        steps_.pop_front();
        runStep(next);
    }
    if (closed_) {
        endPause();
    }
    running_ = false;
    if (pauseAsked_) {
        pauseAsked_ = false;
        holdTime();
    }
}

void Game::runStep(const Step& next) {
    std::visit(Overloaded{
                   [this](step::MeetAt s) {
                       const auto i = static_cast<std::size_t>(s.tadpole);
                       CheckMeeting(state.PairX[i], state.PairY[i], state.PairAnswers[i]);
                   },
                   [this](step::FinishMeeting s) { FinishMeeting(s.rankRewarded); },
                   [this](step::ReportLanding) { ReportLanding(); },
                   [this](step::ResolveIfMet s) {
                       if (!AnyCellMarked()) {
                           return;
                       }
                       if (s.withSound) {
                           platform_.PlaySound(kMeetingSound);
                       }
                       ResolveMeetings();
                   },
                   [this](step::RemoveAndSink) { RemoveAndSink(); },
                   [this](step::ScanFrom s) { ScanFrom(s.position); },
                   [this](step::Deal) { DealPair(); },
                   [this](step::Tick) { Tick(); },
                   [this](step::SweepCell s) { SweepCell(s.cell); },
                   [this](step::HandOnResult) { HandOnResult(); },
                   [this](step::Move s) { Move(s.move); },
                   [this](step::ChooseProblemSet s) { StartItem(s.index); },
                   [this](step::ChooseLevel s) { ChooseLevel(s.level); },
               },
               next);
}

void Game::beginPause(Phase phase) {
    const PhaseRule& rule = RuleOf(phase);
    const int milliseconds =
        rule.lasts == Lasts::ItsSound ? platform_.PlaySound(rule.sound) : rule.milliseconds;
    // The phase and its end change together: a sound library that runs the event loop while
    // the sound starts sees no pause with an end not yet known.
    phase_ = phase;
    pauseEnds_ = platform_.Now() + milliseconds;
    if (rule.letsKeptInputIn) {
        letKeptInputIn();
    }
}

// The pair has landed by now: moves shift its hidden place, which the next deal resets, and a
// level takes effect. A Start choice waits until the rules' work is done, and every choice made
// after it waits behind it, so that the choices come into force in the order they were made. A
// later Start choice takes the place of a held one, which it would undo at once.
void Game::letKeptInputIn() {
    const auto firstInput = std::find_if(steps_.begin(), steps_.end(), IsPlayerInput);
    const std::vector<Step> inputs(firstInput, steps_.end());
    steps_.erase(firstInput, steps_.end());
    bool startHeld = false;
    for (const Step& input : inputs) {
        if (const auto* move = std::get_if<step::Move>(&input)) {
            Move(move->move);
            continue;
        }
        if (const auto* level = std::get_if<step::ChooseLevel>(&input); level && !startHeld) {
            ChooseLevel(level->level);
            continue;
        }
        if (std::holds_alternative<step::ChooseProblemSet>(input)) {
            std::erase_if(steps_, [](const Step& held) {
                return std::holds_alternative<step::ChooseProblemSet>(held);
            });
            startHeld = true;
        }
        steps_.push_back(input);
    }
}

// The rules' pause is over: they wait for the player, or the tick, again, and what was queued
// to follow the pause runs next.
void Game::endPause() {
    if (pausing()) {
        phase_ = state.Running ? Phase::Falling : Phase::Over;
    }
}

void Game::pause() {
    if (running_) {
        pauseAsked_ = true;
        return;
    }
    holdTime();
}

// The clock of what is under way stops: a deadline already passed leaves nothing to wait for.
void Game::holdTime() {
    const bool underWay = state.Running || pausing();
    if (closed_ || paused() || !underWay) {
        return;
    }
    const Millis due = pausing() ? pauseEnds_ : nextTick_;
    heldLeft_ = std::max<Millis>(due - platform_.Now(), 0);
    heldPhase_ = phase_;
    phase_ = Phase::Paused;
    view.pausedCover = true;
}

void Game::giveBackHeldTime() {
    pauseAsked_ = false;
    if (!paused()) {
        return;
    }
    phase_ = heldPhase_;
    const Millis due = platform_.Now() + heldLeft_;
    if (pausing()) {
        pauseEnds_ = due;
    } else {
        nextTick_ = due;
    }
    view.pausedCover = false;
}

// What was chosen meanwhile comes in now, or where the pause given back lets it in.
void Game::resume() {
    if (!paused()) {
        pauseAsked_ = false;
        return;
    }
    giveBackHeldTime();
    run();
}

void Game::finishNow() {
    closed_ = true;
    std::erase_if(steps_, IsPlayerInput);
    giveBackHeldTime();
    run();
}

} // namespace pondwise
