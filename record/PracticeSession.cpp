/*
 * Reads and changes the children through short lambdas run inside the recorder's `withStore`, and
 * steers how the running game draws its questions. A game's start reads the chosen child once into
 * `gameChild_`, so choosing another child later leaves that game alone. `drawFor` then either
 * prepares `chooser_` and hands the game a pointer to it, or passes null for the plain draw.
 * Landings go to the recorder first and then, while drilling, to the chooser.
 */
#include "PracticeSession.h"

#include "ClassPriorReads.h"
#include "WallClock.h"

namespace pondwise {

PracticeSession::PracticeSession(PracticeRecorder& recorder, Game& game, Clock now)
    : recorder_(recorder), game_(game), now_(now ? std::move(now) : Clock(WallClockMs)),
      classPriors_([this](const std::function<void(RecordAccess&)>& use) {
          return recorder_.withStore(use);
      }) {}

// When the record cannot be opened the lambda does not run and the starting value is returned:
// here an empty list, in the methods below false or nothing.
std::vector<Child> PracticeSession::children() {
    std::vector<Child> found;
    recorder_.withStore([&found](RecordAccess& store) { found = store.children(); });
    return found;
}

bool PracticeSession::canChangeChildren() {
    // Starts as true, so a record that cannot be opened answers yes.
    bool can = true;
    recorder_.withStore([&can](RecordAccess& store) { can = store.canChangeChildren(); });
    return can;
}

std::optional<Child> PracticeSession::chosenChild() {
    std::optional<Child> chosen;
    recorder_.withStore([&chosen](RecordAccess& store) { chosen = store.chosenChild(); });
    return chosen;
}

bool PracticeSession::chooseChild(std::int64_t child) {
    bool done = false;
    recorder_.withStore([&](RecordAccess& store) { done = store.chooseChild(child); });
    return done;
}

std::optional<std::int64_t> PracticeSession::addChild(const std::string& name) {
    std::optional<std::int64_t> added;
    recorder_.withStore([&](RecordAccess& store) { added = store.addChild(name); });
    return added;
}

bool PracticeSession::renameChild(std::int64_t child, const std::string& name) {
    bool done = false;
    recorder_.withStore([&](RecordAccess& store) { done = store.renameChild(child, name); });
    return done;
}

bool PracticeSession::deleteChild(std::int64_t child) {
    bool done = false;
    recorder_.withStore([&](RecordAccess& store) { done = store.deleteChild(child); });
    if (!done) {
        return false;
    }
    // Reached only once the record has dropped the child, so a refused deletion leaves their
    // running game recorded and drilled as before.
    if (gameChild_ && gameChild_->id == child) {
        recorder_.forgetRunningGame();
        gameChild_.reset();
        drilling_ = false;
        game_.setQuestionChooser(nullptr);
    }
    return true;
}

bool PracticeSession::setWeakDrill(bool on) {
    std::optional<Child> chosen;
    bool done = false;
    recorder_.withStore([&](RecordAccess& store) {
        chosen = store.chosenChild();
        done = chosen && store.setWeakDrill(chosen->id, on);
    });
    if (!done) {
        return false;
    }
    // The switch belongs to the chosen child, who may not be the one playing: with child 1's game
    // running and child 2 chosen, 2's switch is stored and 1's draw stays.
    if (gameChild_ && gameChild_->id == chosen->id) {
        gameChild_->weakDrill = on;
        drawFor(*gameChild_);
    }
    return true;
}

void PracticeSession::drawFor(const Child& child) {
    std::vector<FactMeetings> meetings;
    // With the switch off the record is not read; if it cannot be opened, `withStore` gives false
    // and the game gets the plain draw.
    drilling_ = child.weakDrill && recorder_.withStore([&](RecordAccess& store) {
        meetings = store.factMeetings(child.id, game_.state.ProblemSet);
    });
    if (drilling_) {
        // What the other children are like is read on a thread of its own, and asked for again
        // at each game, as they play on; the newest read so far serves now.
        classPriors_.request(child.id, game_.state.ProblemSet);
        const std::optional<ChildPrior> classPrior =
            classPriors_.known(child.id, game_.state.ProblemSet);
        classPriorTaken_ = classPrior.has_value();
        chooser_.prepare(game_.state, meetings, now_(), classPrior ? &*classPrior : nullptr);
    }
    game_.setQuestionChooser(drilling_ ? &chooser_ : nullptr);
}

// Heard after the set is loaded and before the first pair is drawn.
void PracticeSession::GameStarted(int problemSet, int levelOffset) {
    gameChild_ = chosenChild();
    // Must come before the recorder hears the start, since it sets the child for games starting
    // from then on.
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
        // Once the prior is in, by `prepare` or here, later landings skip this.
        if (!classPriorTaken_ && gameChild_) {
            if (const std::optional<ChildPrior> classPrior =
                    classPriors_.known(gameChild_->id, game_.state.ProblemSet)) {
                chooser_.resume(now_(), &*classPrior);
                classPriorTaken_ = true;
            }
        }
    }
}

void PracticeSession::GameFinished(std::int32_t score) {
    recorder_.GameFinished(score);
}

} // namespace pondwise
