#pragma once

#include "DisplayModel.h"
#include "GameState.h"
#include "LandingObserver.h"
#include "Platform.h"
#include "ProblemSets.h"
#include "QuestionChooser.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// What the rules are doing between two calls.
enum class Phase : std::uint8_t {
    BeforeFirstGame,
    // A game runs and its pair falls one row at each tick.
    Falling,
    // The cells of a meeting swim away for a moment before they go and the columns sink.
    MeetingShown,
    // The reward sound for a new rank plays to its end; the whole game waits for it.
    RankReward,
    // The board fills with blank frog mothers, a cell at a time.
    EndSweep,
    // A game has ended; the board shows its sweep until the next start.
    Over,
};

// What the player does with the arrow keys.
enum class PlayerMove : std::uint8_t { ShiftLeft, ShiftRight, Turn, DropOneRow };

// The rules of the game on the main window's state, advanced by time. The window paints `view`,
// hands on what the player does, and calls `advance` when the moment it returned has come. A
// pause is a phase with a deadline; what the player does meanwhile is kept and taken up where
// the game lets input in: when it waits for the player again, at the start of each moment a
// meeting is shown and after each cell of the end sweep.
class Game {
  public:
    explicit Game(Platform& platform, std::string appFolder = {},
                  ProblemSetSource problemSets = ProblemSetText);

    // Told of every game and landing from now on; nullptr for none. Not owned.
    void setLandingObserver(LandingObserver* observer) { observer_ = observer; }
    // Told of every switching and setting of the tick, even one that changes nothing.
    std::function<void(bool ticking, int intervalMs)> onTickChanged;
    // Picks the questions of the preview from now on; nullptr for the uniform draw. Not owned.
    void setQuestionChooser(QuestionChooser* chooser) { chooser_ = chooser; }

    GameState state;
    DisplayModel view;

    // Carries out what is due by the platform's clock: the end of a pause or the tick. Returns
    // when it wants to be called next; nullopt while it waits only for the player.
    std::optional<Millis> advance();
    [[nodiscard]] std::optional<Millis> nextDeadline() const {
        if (pauseEnds_) {
            return pauseEnds_;
        }
        if (tickOn_ && !closing_) {
            return nextTick_;
        }
        return std::nullopt;
    }

    // What the player does. Inside a pause it is kept until the game lets input in.
    void shiftLeft() { take({Input::Kind::Move, static_cast<int>(PlayerMove::ShiftLeft)}); }
    void shiftRight() { take({Input::Kind::Move, static_cast<int>(PlayerMove::ShiftRight)}); }
    void turn() { take({Input::Kind::Move, static_cast<int>(PlayerMove::Turn)}); }
    void dropOneRow() { take({Input::Kind::Move, static_cast<int>(PlayerMove::DropOneRow)}); }
    void make(PlayerMove move) { take({Input::Kind::Move, static_cast<int>(move)}); }
    // Start items 1 to 5; a new game never begins inside a pause, but once it is over.
    void chooseProblemSet(int index) { take({Input::Kind::ProblemSet, index}); }
    // Levels 0 (Low) to 2 (High).
    void chooseLevel(int level) { take({Input::Kind::Level, level}); }

    // The window is closing: every pause ends now, so that a game in its end sweep still hands
    // on its result; the tick stops and the player's input is dropped from now on.
    void finishNow();

    [[nodiscard]] Phase phase() const { return phase_; }
    [[nodiscard]] bool pausing() const { return pauseEnds_.has_value(); }
    [[nodiscard]] bool ticking() const { return tickOn_; }
    [[nodiscard]] int tickInterval() const { return tickInterval_; }

    // The routines of the rules.
    void StartGame();
    void DealPair();
    void PlacePair();
    void CheckFall();
    void RotatePair();
    void CheckMeeting(int x, int y, std::string v);
    void ResolveMeetings();
    void GameOver();

  private:
    struct Input {
        enum class Kind : std::uint8_t { Move, ProblemSet, Level } kind;
        int value;
    };
    // What the rules still have to do, the next step last: a landing, a cascade or the sweep.
    struct Step {
        enum class Kind : std::uint8_t {
            MeetAt,           // the meeting test of tadpole `value`
            FinishMeeting,    // the score shown, and the portrait of a new rank (`value` 1)
            ReportLanding,    // the landing told to the record
            ResolveIfMatched, // a meeting found: its cells go (`value` 1: with the sound)
            RemoveAndSink,    // the marked cells go and the columns sink
            ScanFrom,         // the next meeting looked for from cell `value`, column by column
            Deal,             // the next pair comes in
            SweepCell,        // cell `value` of the end sweep
            HandOnResult,     // the ended game's result goes to the record and the leaderboard
        } kind;
        int value = 0;
    };

    // Runs the rules' steps until a pause begins or they are done.
    void runSteps();
    void take(Input input);
    void apply(Input input);
    void takeInputsInPause();
    void becomeIdle();
    void takeKeptInputs();
    void runStep(const Step& step);
    void beginPause(Phase phase, int milliseconds);
    void Tick();
    void Move(PlayerMove move);
    void LoadProblemSet();
    void DrawPreviewPair();
    void SettlePair();
    [[nodiscard]] bool HasMother(const std::string& answer) const;
    void ReportLanding();
    void FinishMeeting(bool rankRewarded);
    void RemoveAndSink();
    void ScanFrom(int position);
    void SweepCell(int cell);
    void HandOnResult();
    bool EntryTestEndsGame();
    void ChooseLevel(int level);
    void StartItem(int index);
    void PrintOnCell(int cellNumber, const std::string& text);
    void MarkCell(int x, int y);
    void SetTimerEnabled(bool enabled);
    void SetTimerInterval(int milliseconds);

    Platform& platform_;
    LandingObserver* observer_ = nullptr;
    QuestionChooser* chooser_ = nullptr;
    ProblemSetSource problemSets_;
    Phase phase_ = Phase::BeforeFirstGame;
    std::optional<Millis> pauseEnds_;
    std::vector<Step> steps_;
    bool tickOn_ = false;
    int tickInterval_ = 2000;
    Millis nextTick_ = 0;
    // What the player did inside a pause, in order, not yet taken up.
    std::deque<Input> kept_;
    // A Start choice taken up inside a pause, carried out once the pause is over.
    std::optional<int> heldStartItem_;
    // True while the rules carry out a call; a call arriving meanwhile is kept or ignored.
    bool atWork_ = false;
    bool closing_ = false;
    // Whether a mother with each landed tadpole's answer waited on the board before it landed.
    std::array<bool, 2> motherWaited_{};
};

} // namespace pondwise
