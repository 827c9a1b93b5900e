/*
 * Stands between the game and the practice record: it manages the children through a store of its
 * own, passes game events to the recorder, and decides whether the running game draws its
 * questions from the weak-fact chooser. gameChild_ is the child the game started with, which may
 * differ from the one chosen since; drilling_ tells whether the chooser is in use.
 */
#include "PracticeSession.h"

#include "WallClock.h"

namespace pondwise {

PracticeSession::PracticeSession(std::filesystem::path file, PracticeRecorder& recorder, Game& game,
                                 Clock now)
    : store_(std::move(file)), recorder_(recorder), game_(game),
      now_(now ? std::move(now) : Clock(WallClockMs)) {}

PracticeStore* PracticeSession::store() {
    // Tried again at each use: a record that could not be read may be readable later.
    return store_.isOpen() || store_.open() ? &store_ : nullptr;
}

std::vector<Child> PracticeSession::children() {
    PracticeStore* store = this->store();
    return store != nullptr ? store->children() : std::vector<Child>{};
}

std::optional<Child> PracticeSession::chosenChild() {
    PracticeStore* store = this->store();
    return store != nullptr ? store->chosenChild() : std::nullopt;
}

// A running game keeps its child; the choice is read at the next GameStarted.
bool PracticeSession::chooseChild(std::int64_t child) {
    PracticeStore* store = this->store();
    return store != nullptr && store->chooseChild(child);
}

std::optional<std::int64_t> PracticeSession::addChild(const std::string& name) {
    PracticeStore* store = this->store();
    return store != nullptr ? store->addChild(name) : std::nullopt;
}

bool PracticeSession::renameChild(std::int64_t child, const std::string& name) {
    PracticeStore* store = this->store();
    return store != nullptr && store->renameChild(child, name);
}

bool PracticeSession::deleteChild(std::int64_t child) {
    PracticeStore* store = this->store();
    // The record comes first: if the deletion is refused, as for the last child, the running game
    // is left as it was.
    if (store == nullptr || !store->deleteChild(child)) {
        return false;
    }
    if (gameChild_ && gameChild_->id == child) {
        recorder_.forgetRunningGame();
        gameChild_.reset();
        drilling_ = false;
        game_.setQuestionChooser(nullptr);
    }
    return true;
}

bool PracticeSession::setWeakDrill(bool on) {
    PracticeStore* store = this->store();
    const std::optional<Child> chosen = chosenChild();
    if (!chosen || !store->setWeakDrill(chosen->id, on)) {
        return false;
    }
    // If child 1 is playing while child 2 is chosen, the switch is saved for child 2 and the
    // game's questions stay as they are.
    if (gameChild_ && gameChild_->id == chosen->id) {
        gameChild_->weakDrill = on;
        drawFor(*gameChild_);
    }
    return true;
}

// Called at a game's start and when the switch changes during it. The chooser is prepared from the
// child's newest meetings, at most kKnownAfter per fact, before the game is given it; otherwise
// the game's chooser is taken away.
void PracticeSession::drawFor(const Child& child) {
    PracticeStore* store = this->store();
    drilling_ = child.weakDrill && store != nullptr;
    if (drilling_) {
        chooser_.prepare(game_.state,
                         store->recentMeetings(child.id, game_.state.ProblemSet, kKnownAfter),
                         now_());
    }
    game_.setQuestionChooser(drilling_ ? &chooser_ : nullptr);
}

// Heard after the set is loaded and before the first pair is drawn.
void PracticeSession::GameStarted(int problemSet, int levelOffset) {
    gameChild_ = chosenChild();
    // Set before the start is passed on, because it applies to games starting afterwards; 0 means
    // no child was found.
    recorder_.setChild(gameChild_ ? gameChild_->id : 0);
    recorder_.GameStarted(problemSet, levelOffset);
    if (gameChild_) {
        drawFor(*gameChild_);
    } else {
        drilling_ = false;
        game_.setQuestionChooser(nullptr);
    }
}

void PracticeSession::PairLanded(const std::array<LandedTadpole, 2>& tadpoles, std::int32_t score) {
    recorder_.PairLanded(tadpoles, score);
    if (drilling_) {
        chooser_.noteLanding(tadpoles, now_());
    }
}

// gameChild_ and drilling_ stay as they are until the next start.
void PracticeSession::GameFinished(std::int32_t score) {
    recorder_.GameFinished(score);
}

} // namespace pondwise
