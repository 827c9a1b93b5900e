#include "Game.h"

namespace pondwise {

Game::Game(Platform& platform, std::string appFolder, ProblemSetSource problemSets)
    : platform_(platform), problemSets_(std::move(problemSets)) {
    state.AppFolder = std::move(appFolder);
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

// A tick that is on counts its interval anew whenever it is switched or set.
void Game::SetTimerEnabled(bool enabled) {
    tickOn_ = enabled;
    if (tickOn_) {
        nextTick_ = platform_.Now() + tickInterval_;
    }
    if (onTickChanged) {
        onTickChanged(tickOn_, tickInterval_);
    }
}

void Game::SetTimerInterval(int milliseconds) {
    tickInterval_ = milliseconds;
    SetTimerEnabled(tickOn_);
}

// A call that arrives while the rules are at work (a library that runs the event loop where it
// should not) finds nothing due: the window asks again at the moment returned.
std::optional<Millis> Game::advance() {
    if (atWork_) {
        return nextDeadline();
    }
    const Millis now = platform_.Now();
    atWork_ = true;
    if (pauseEnds_) {
        if (now >= *pauseEnds_) {
            pauseEnds_.reset();
            runSteps();
        }
    } else if (tickOn_ && !closing_ && now >= nextTick_) {
        // The tick keeps its beat when it comes a little late; after a long stall it starts anew.
        nextTick_ =
            now - nextTick_ < tickInterval_ ? nextTick_ + tickInterval_ : now + tickInterval_;
        Tick();
    }
    atWork_ = false;
    if (!kept_.empty() || heldStartItem_) {
        takeKeptInputs();
    }
    return nextDeadline();
}

void Game::beginPause(Phase phase, int milliseconds) {
    phase_ = phase;
    pauseEnds_ = closing_ ? platform_.Now() : platform_.Now() + milliseconds;
}

void Game::runSteps() {
    while (!steps_.empty()) {
        if (pauseEnds_) {
            if (!closing_) {
                return;
            }
            pauseEnds_.reset();
        }
        const Step step = steps_.back();
        steps_.pop_back();
        runStep(step);
    }
    pauseEnds_.reset();
    becomeIdle();
}

void Game::runStep(const Step& step) {
    switch (step.kind) {
    case Step::Kind::MeetAt: {
        const auto i = static_cast<std::size_t>(step.value);
        CheckMeeting(state.PairX[i], state.PairY[i], i == 0 ? state.Answer0 : state.Answer1);
        break;
    }
    case Step::Kind::FinishMeeting:
        FinishMeeting(step.value != 0);
        break;
    case Step::Kind::ReportLanding:
        ReportLanding();
        break;
    case Step::Kind::ResolveIfMatched:
        if (state.Matched) {
            if (step.value != 0) {
                platform_.PlaySound(kMeetingSound);
            }
            ResolveMeetings();
        }
        break;
    case Step::Kind::RemoveAndSink:
        RemoveAndSink();
        break;
    case Step::Kind::ScanFrom:
        ScanFrom(step.value);
        break;
    case Step::Kind::Deal:
        DealPair();
        break;
    case Step::Kind::SweepCell:
        SweepCell(step.value);
        break;
    case Step::Kind::HandOnResult:
        HandOnResult();
        break;
    }
}

void Game::becomeIdle() {
    phase_ = state.Running ? Phase::Falling : Phase::Over;
}

// The rules wait for the player again: a Start choice taken up inside the pause comes first,
// then whatever else the player did meanwhile, in order, until one of them begins a pause.
void Game::takeKeptInputs() {
    while (!atWork_ && !pausing() && !closing_ && (heldStartItem_ || !kept_.empty())) {
        atWork_ = true;
        if (heldStartItem_) {
            const int index = *heldStartItem_;
            heldStartItem_.reset();
            StartItem(index);
        } else {
            const Input input = kept_.front();
            kept_.pop_front();
            apply(input);
        }
        atWork_ = false;
    }
}

// What the player does inside a pause, or while the rules are at work, waits its turn.
void Game::take(Input input) {
    if (closing_) {
        return;
    }
    if (pausing() || atWork_) {
        kept_.push_back(input);
        return;
    }
    atWork_ = true;
    apply(input);
    atWork_ = false;
    if (!kept_.empty() || heldStartItem_) {
        takeKeptInputs();
    }
}

// Inside a pause the pair has landed: moves still shift its hidden places, which the next deal
// resets, a level takes effect, and a Start choice waits until the pause is over.
void Game::takeInputsInPause() {
    while (!kept_.empty()) {
        const Input input = kept_.front();
        kept_.pop_front();
        if (input.kind == Input::Kind::ProblemSet) {
            heldStartItem_ = input.value;
        } else {
            apply(input);
        }
    }
}

void Game::apply(Input input) {
    switch (input.kind) {
    case Input::Kind::Move:
        Move(static_cast<PlayerMove>(input.value));
        break;
    case Input::Kind::ProblemSet:
        StartItem(input.value);
        break;
    case Input::Kind::Level:
        ChooseLevel(input.value);
        break;
    }
}

void Game::finishNow() {
    closing_ = true;
    kept_.clear();
    heldStartItem_.reset();
    if (!atWork_) {
        atWork_ = true;
        runSteps();
        atWork_ = false;
    }
}

} // namespace pondwise
