/*
 * Compares the game's state with the picture shown for it and collects one line of text per
 * mismatch, so an empty list means that every check held. One entry point serves the moments
 * between events, the other the inside of a pause, and both share the cell checks. The game is
 * only read, so the checks can run after any step without changing its course.
 */
#include "Invariants.h"

#include <cstdlib>

namespace pondwise::testing {

namespace {
std::string At(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool IsLoadedQuestion(const GameState& s, const std::string& question, const std::string& answer) {
    for (int i = 0; i < s.QuestionCount; ++i) {
        const auto item = static_cast<std::size_t>(i);
        // Both texts must match at the same index: a question shown with the answer of a different
        // item does not count as loaded.
        if (s.Questions[item] == question && s.Answers[item] == answer) {
            return true;
        }
    }
    return false;
}

void CheckCells(const Game& game, std::vector<std::string>& broken) {
    const GameState& s = game.state;
    for (int y = 0; y < s.Rows; ++y) {
        for (int x = 0; x < s.Cols; ++x) {
            const auto n = static_cast<std::size_t>(GameState::cellNumber(x, y));
            const std::string& text = s.cell(x, y);
            // Two booleans are compared, so either mismatch is caught: an empty cell that is shown
            // (true == true) and a filled cell that is hidden (false == false).
            if (text.empty() == game.view.cells[n].Visible) {
                broken.push_back("cell " + At(x, y) + " shown does not match its text");
            }
            // A marked cell holds the mark in place of its answer, so there is no answer left to
            // compare the printed text with.
            if (!text.empty() && text != kMarked && game.view.cells[n].Printed != text) {
                broken.push_back("cell " + At(x, y) + " prints another text than its answer");
            }
        }
    }
    // The state has one row and one column beyond the playing area, and both must stay empty. Each
    // loop includes the far corner, so text there is reported twice.
    for (int x = 0; x <= s.Cols; ++x) {
        if (!s.cell(x, s.Rows).empty()) {
            broken.push_back("spare row written");
        }
    }
    for (int y = 0; y <= s.Rows; ++y) {
        if (!s.cell(s.Cols, y).empty()) {
            broken.push_back("spare column written");
        }
    }
}
} // namespace

std::vector<std::string> BrokenInvariants(const Game& game) {
    std::vector<std::string> broken;
    const GameState& s = game.state;
    // Without a running game only the timer matters; the board and pair may be in whatever
    // condition the end left them.
    if (!s.Running) {
        if (game.ticking()) {
            broken.push_back("timer runs with no game");
        }
        return broken;
    }
    CheckCells(game, broken);
    // The shared cell checks accept marks because they also run inside pauses. Between events a
    // mark would mean that a removal had not been completed, hence this separate pass.
    for (int y = 0; y < s.Rows; ++y) {
        for (int x = 0; x < s.Cols; ++x) {
            if (s.cell(x, y) == kMarked) {
                broken.push_back("cell " + At(x, y) + " still marked after the pause");
            }
        }
    }
    const auto& px = s.PairX;
    const auto& py = s.PairY;
    for (std::size_t i = 0; i < 2; ++i) {
        if (!GameState::onBoard(px[i], py[i])) {
            broken.push_back("tadpole " + std::to_string(i) + " off the board");
        } else if (!s.isEmpty(px[i], py[i]) && !(py[i] == 0 && (px[i] == 2 || px[i] == 3))) {
            // Only a pair dealt onto an occupied entry cell may stand on a settled cell.
            broken.push_back("tadpole " + std::to_string(i) + " on a settled cell");
        }
    }
    // The sum of the column and row distances is 1 only for side neighbours: (2, 0) and (3, 0)
    // give 1, a diagonal gives 2, and two tadpoles on one cell give 0.
    if (std::abs(px[0] - px[1]) + std::abs(py[0] - py[1]) != 1) {
        broken.push_back("the pair's cells do not share a side");
    }
    if (!game.ticking()) {
        broken.push_back("timer off while a game runs");
    }
    if (game.pausing() || game.phase() != Phase::Falling) {
        broken.push_back("the game waits in a pause between two events");
    }
    // The picture holds the question and the state holds its answer, so this ties the two
    // together, slot by slot.
    if (!IsLoadedQuestion(s, game.view.preview[0].Caption, s.NextAnswers[0]) ||
        !IsLoadedQuestion(s, game.view.preview[1].Caption, s.NextAnswers[1])) {
        broken.push_back("preview is not a drawn item of the loaded set");
    }
    if (!IsLoadedQuestion(s, game.view.tadpoles[0].Printed, s.PairAnswers[0]) ||
        !IsLoadedQuestion(s, game.view.tadpoles[1].Printed, s.PairAnswers[1])) {
        broken.push_back("falling pair is not a drawn item of the loaded set");
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const TadpolePicture& tadpole = game.view.tadpoles[i];
        if (!tadpole.placed || tadpole.column != px[i] || tadpole.row != py[i] ||
            !tadpole.Visible) {
            broken.push_back("tadpole picture " + std::to_string(i) + " not on its cell");
        }
    }
    return broken;
}

std::vector<std::string> BrokenPauseInvariants(const Game& game) {
    std::vector<std::string> broken;
    if (game.ticking()) {
        broken.push_back("timer runs inside a pause");
    }
    // The timer must be off in a pause even when the game is already over, while the cells and the
    // pausing flag are checked only for a running game. Marks and the pair's position are not
    // reported here.
    if (game.state.Running) {
        CheckCells(game, broken);
        if (!game.pausing()) {
            broken.push_back("a pause that lets the pair drop");
        }
    }
    return broken;
}

} // namespace pondwise::testing
