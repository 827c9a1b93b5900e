#pragma once

// The rules of the game, advanced by time.
//
// How it runs. Everything the rules do is a step in one queue (Steps.h): the rules' own steps
// go first, what the player does joins at the back. `run` is the only place that carries steps
// out, one at a time, until the queue is empty or a phase that lasts (a pause) has begun. The
// phase decides what happens meanwhile, by its row in kPhaseRules (Phases.h): how long it lasts
// and whether the player's input kept so far is let in as it begins. When its time is up,
// `advance` runs the queue on.
//
// To add a pause:
//   1. name it in `Phase` and give it its row in kPhaseRules (Phases.h);
//   2. where the rules enter it, call `beginPause(Phase::TheNewOne)` and queue what follows it
//      with `doFirst`;
//   3. only if what follows is new: its step in Steps.h and its line in `runStep` (Game.cpp).
// The player's own pause is the one phase the rules never enter themselves: `pause` stops the
// clock of whatever is under way, the tick or one of the rules' pauses, and `resume` starts it
// again with the time it had left. Nothing runs meanwhile.

#include "DisplayModel.h"
#include "GameState.h"
#include "LandingObserver.h"
#include "Phases.h"
#include "Platform.h"
#include "PlayerMove.h"
#include "ProblemSets.h"
#include "QuestionChooser.h"
#include "Steps.h"

#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace pondwise {

class GameTestSeam;

// The rules on the main window's state. The window paints `view`, hands on what the player
// does, and calls `advance` when the moment `nextDeadline` names has come.
class Game {
  public:
    explicit Game(Platform& platform, ProblemSetSource problemSets = ProblemSetText);

    // Told of every game and landing from now on; nullptr for none. Not owned.
    void setLandingObserver(LandingObserver* observer) { observer_ = observer; }
    // Told of every switching and setting of the tick, even one that changes nothing.
    std::function<void(bool ticking, int intervalMs)> onTickChanged;
    // Picks the questions of the preview from now on; nullptr for the uniform draw. Not owned.
    void setQuestionChooser(QuestionChooser* chooser) { chooser_ = chooser; }

    GameState state;
    DisplayModel view;

    // Carries out what is due by the platform's clock: the end of a pause or the tick.
    void advance();
    // When `advance` wants to be called next; nullopt while the rules wait only for the player.
    [[nodiscard]] std::optional<Millis> nextDeadline() const;

    // What the player does. Inside a pause it is kept until the game lets input in.
    void make(PlayerMove move) { take(step::Move{move}); }
    void shiftLeft() { make(PlayerMove::ShiftLeft); }
    void shiftRight() { make(PlayerMove::ShiftRight); }
    void turn() { make(PlayerMove::Turn); }
    void dropOneRow() { make(PlayerMove::DropOneRow); }
    // Start items 1 to 5; a new game never begins inside a pause, but once it is over.
    void chooseProblemSet(int index) { take(step::ChooseProblemSet{index}); }
    // Levels 0 (Low) to 2 (High).
    void chooseLevel(int level) { take(step::ChooseLevel{level}); }

    // The player pauses a game under way (falling, or inside one of the rules' pauses), or it
    // pauses while nobody looks at it: the board is covered, no tick comes and no sound starts,
    // and moves are dropped until `resume`. Where no game is under way nothing changes.
    void pause();
    // The game goes on with the time the tick, or the rules' pause, had left. A Start choice
    // made while paused resumes first; a level choice waits for the game to go on.
    void resume();
    [[nodiscard]] bool paused() const { return phase_ == Phase::Paused; }

    // The window is closing: every pause ends now, so that a game in its end sweep still hands
    // on its result; the tick stops and the player's input is dropped from now on.
    void finishNow();

    [[nodiscard]] Phase phase() const { return phase_; }
    // Whether one of the rules' own pauses is under way: the phase says so, and nothing else.
    [[nodiscard]] bool pausing() const { return EndsByTheClock(phase_); }
    [[nodiscard]] bool ticking() const { return tickOn_; }
    [[nodiscard]] int tickInterval() const { return tickInterval_; }

  private:
    friend class GameTestSeam;

    // The queue and its one runner.
    void take(Step input);
    void run();
    void runStep(const Step& next);
    // The given steps come next, in the order given, ahead of everything queued.
    void doFirst(std::initializer_list<Step> steps) {
        steps_.insert(steps_.begin(), steps.begin(), steps.end());
    }
    void beginPause(Phase phase);
    void letKeptInputIn();
    void endPause();
    void holdTime();
    void giveBackHeldTime();

    // The routines of the rules.
    void StartGame();
    void LoadProblemSet();
    void DrawPreviewPair();
    void DealPair();
    void PlacePair();
    void Tick();
    [[nodiscard]] bool CanFall() const;
    void Move(PlayerMove move);
    void RotatePair();
    void SettlePair();
    [[nodiscard]] bool HasMother(const std::string& answer) const;
    void CheckMeeting(int x, int y, const std::string& answer);
    void MarkCell(int x, int y);
    [[nodiscard]] bool AnyCellMarked() const;
    void ReportLanding();
    void FinishMeeting(bool rankRewarded);
    void ResolveMeetings();
    void RemoveAndSink();
    void ScanFrom(int position);
    bool EndGameIfEntryBlocked();
    void GameOver();
    void SweepCell(int cell);
    void HandOnResult();
    void ChooseLevel(int level);
    void StartItem(int index);
    void PrintOnCell(int cellNumber, const std::string& text);
    void SetTimerEnabled(bool enabled);
    void SetTimerInterval(int milliseconds);

    Platform& platform_;
    LandingObserver* observer_ = nullptr;
    QuestionChooser* chooser_ = nullptr;
    ProblemSetSource problemSets_;
    Phase phase_ = Phase::BeforeFirstGame;
    // When the rules' pause under way ends; it means nothing while none is (`pausing`).
    Millis pauseEnds_ = 0;
    // The next step first; the player's input, in the order it came, behind the rules' steps.
    std::deque<Step> steps_;
    bool tickOn_ = false;
    int tickInterval_ = 2000;
    Millis nextTick_ = 0;
    // The one guard: true while `run` carries out steps. A call that comes meanwhile (a sound
    // library that runs the event loop where it should not) only queues what it brings.
    bool running_ = false;
    // The window has closed: nothing more is taken and no pause lasts.
    bool closed_ = false;
    // While paused: the phase to go back to, and the time then left of its pause or of the tick.
    Phase heldPhase_ = Phase::Falling;
    Millis heldLeft_ = 0;
    // A pause asked for while `run` carries out steps begins once they are done.
    bool pauseAsked_ = false;
    // Whether a mother with each landed tadpole's answer waited on the board before it landed.
    std::array<bool, 2> motherWaited_{};
};

} // namespace pondwise
