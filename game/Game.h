#pragma once

#include "DisplayModel.h"
#include "GameState.h"
#include "LandingObserver.h"
#include "Platform.h"
#include "ProblemSets.h"
#include "QuestionChooser.h"

#include <deque>
#include <optional>
#include <string>

namespace pondwise {

// Key codes of the arrow keys as the rules know them.
enum KeyCode : int { kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

// The rules of the game on the main window's state. The window forwards its events to the
// handlers below and paints `view`; the rules reach time, sound and chance only through the
// platform.
class Game {
  public:
    explicit Game(Platform& platform, ProblemSetSource problemSets = ProblemSetText);

    // Told of every game and landing from now on; nullptr for none. Not owned.
    void setLandingObserver(LandingObserver* observer) { observer_ = observer; }
    // Picks the questions of the preview from now on; nullptr for the uniform draw. Not owned.
    void setQuestionChooser(QuestionChooser* chooser) { chooser_ = chooser; }

    GameState state;
    DisplayModel view;

    // Start-up: the start values of the state and of the board's elements.
    void Form_Load(std::string appFolder);

    // Window events.
    void b1_Click(int index); // Start item 1 to 5
    void j1_Click();          // Low
    void j2_Click();          // Medium
    void j3_Click();          // High
    void Timer1_Timer();
    void Form_KeyDown(int keyCode, int shift);

    // The routines of the rules.
    void StartGame();
    void DealPair();
    void PlacePair();
    void CheckFall();
    void RotatePair();
    void CheckMeeting(int x, int y, std::string v);
    void ResolveMeetings();
    void GameOver();

    // True while a window event is being handled (its pauses included).
    [[nodiscard]] bool busy() const { return eventDepth_ > 0; }
    // True when a window event may enter the rules now: when they are idle, or waiting inside
    // their own DoEvents.
    [[nodiscard]] bool admitsEvents() const {
        return eventDepth_ == 0 || openAtDepth_ == eventDepth_;
    }

  private:
    friend class EventScope;

    struct HeldKey {
        int keyCode;
        int shift;
    };

    void Tick();
    void DoEvents();
    void LoadProblemSet();
    void DrawPreviewPair();
    void SettlePair();
    void LandingCheck(const std::array<bool, 2>& motherWaited);
    [[nodiscard]] bool HasMother(const std::string& answer) const;
    void ReportLanding(const std::array<bool, 2>& motherWaited);
    bool EntryTestEndsGame();
    void ChooseLevel(int level);
    void StartItem(int index);
    void PrintOnCell(int cellNumber, const std::string& text);
    void MarkCell(int x, int y);
    void SetTimerEnabled(bool enabled);
    void SetTimerInterval(int milliseconds);
    void EndEvent();

    Platform& platform_;
    LandingObserver* observer_ = nullptr;
    QuestionChooser* chooser_ = nullptr;
    ProblemSetSource problemSets_;
    int eventDepth_ = 0;
    // The depth of the handler waiting inside DoEvents, the one place where events may enter.
    int openAtDepth_ = -1;
    // Keys that arrived while the rules ran outside DoEvents (a library that runs the event loop
    // where it should not), handed on in order once the rules have returned.
    std::deque<HeldKey> heldKeys_;
    // A Start choice made inside a pause, carried out once the rules have returned.
    std::optional<int> heldStartItem_;
};

} // namespace pondwise
