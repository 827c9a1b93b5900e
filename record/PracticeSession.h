#pragma once

#include "ClassPriorReads.h"
#include "Game.h"
#include "LandingObserver.h"
#include "PracticeRecorder.h"
#include "WeightedChooser.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// One run's practice, between the game and its record: which child plays, whether the drill of
// weak facts is on for them, and the recorder that keeps their games. It hears the game first,
// hands every event on to the recorder with the child who started the game, and gives the game
// the weighted draw while the chosen child's drill is on; with the drill off, the game draws as
// it always has. The children live in the record, which it reads and changes through the
// recorder, its one owner.
class PracticeSession : public LandingObserver {
  public:
    using Clock = PracticeRecorder::Clock;

    PracticeSession(PracticeRecorder& recorder, Game& game, Clock now = {});

    [[nodiscard]] std::vector<Child> children();
    // Whether this machine may add, rename and delete children (not in a class).
    [[nodiscard]] bool canChangeChildren();
    // The child now playing; nothing while the record cannot be read.
    [[nodiscard]] std::optional<Child> chosenChild();
    // From the next game on; a running game stays with its child.
    bool chooseChild(std::int64_t child);
    std::optional<std::int64_t> addChild(const std::string& name);
    bool renameChild(std::int64_t child, const std::string& name);
    // Their whole record goes; a game of theirs that runs now is kept no further.
    bool deleteChild(std::int64_t child);
    // For the chosen child; when their game runs, its next draws follow at once.
    bool setWeakDrill(bool on);

    void GameStarted(int problemSet, int levelOffset) override;
    void PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) override;
    void GameFinished(std::int32_t score) override;

    [[nodiscard]] bool drilling() const { return drilling_; }
    [[nodiscard]] const WeightedChooser& chooser() const { return chooser_; }
    // Waits until what the other children of the record are like has been read for the child
    // whose drill asked.
    void waitForClassPriors() { classPriors_.waitUntilRead(); }

  private:
    // Gives the running game the draw its child's switch asks for.
    void drawFor(const Child& child);

    PracticeRecorder& recorder_;
    Game& game_;
    Clock now_;
    WeightedChooser chooser_;
    std::optional<Child> gameChild_;
    bool drilling_ = false;
    // Whether the running game's drill reads what the class is like yet: a game that starts
    // before it has been read takes it in at the first landing after.
    bool classPriorTaken_ = false;
    ClassPriors classPriors_;
};

} // namespace pondwise
