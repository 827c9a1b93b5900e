#include "Game.h"

#include <string>

namespace pondwise {

namespace {
constexpr int kPointsPerStage = 1000;
constexpr int kTopStage = 9;
constexpr int kPointsPerRank = 2000;
constexpr int kLastPortraitRank = 4;
} // namespace

bool Game::HasMother(const std::string& answer) const {
    for (int x = 0; x < state.Cols; ++x) {
        for (int y = 0; y < state.Rows; ++y) {
            if (state.cell(x, y) == answer) {
                return true;
            }
        }
    }
    return false;
}

// Told before the cascade: a meeting that a later sinking brings about is the board's doing,
// not the tadpole's, so only the cells marked by the landing's own checks count as met.
void Game::ReportLanding() {
    if (observer_ == nullptr) {
        return;
    }
    std::array<LandedTadpole, 2> landed;
    for (std::size_t i = 0; i < 2; ++i) {
        LandedTadpole& tadpole = landed[i];
        tadpole.question = state.PairQuestions[i];
        tadpole.answer = state.PairAnswers[i];
        if (state.cell(state.PairX[i], state.PairY[i]) == kMarked) {
            tadpole.outcome = FactOutcome::Met;
        } else if (motherWaited_[i]) {
            tadpole.outcome = FactOutcome::Missed;
        } else {
            tadpole.outcome = FactOutcome::NoMotherYet;
        }
    }
    observer_->PairLanded(landed, state.Score);
}

void Game::MarkCell(int x, int y) {
    state.setCell(x, y, kMarked);
    view.cells[static_cast<std::size_t>(GameState::cellNumber(x, y))].Bitmap = kSwimmingAwayBitmap;
}

// A meeting is a cross of straight runs from the centre, not a fill: each run ends at the
// edge, at an empty cell, at another answer or at a cell already marked. A new rank's reward
// sound holds the whole game until it has ended; the score is shown after it.
void Game::CheckMeeting(int x, int y, const std::string& answer) {
    // Marking overwrites the board, and `answer` may be a cell's own text.
    const std::string centre = answer;
    std::int16_t n = 0;
    const auto scan = [&](int dx, int dy) {
        for (int i = x + dx, j = y + dy; GameState::onBoard(i, j); i += dx, j += dy) {
            if (state.cell(i, j) != centre || state.isEmpty(x, y)) {
                return;
            }
            MarkCell(i, j);
            ++n;
        }
    };
    scan(-1, 0);
    scan(1, 0);
    scan(0, 1);
    scan(0, -1);
    if (n == 0) {
        return;
    }
    MarkCell(x, y);
    state.Chain += n;
    state.Score += 10 * n * n + 20 * state.Chain;

    const int stage = std::min((state.Score + state.LevelOffset) / kPointsPerStage, kTopStage);
    SetTimerInterval(200 * (10 - stage));

    if (state.Score / kPointsPerRank > state.Rank) {
        ++state.Rank;
        doFirst({step::FinishMeeting{true}});
        beginPause(Phase::RankReward);
        return;
    }
    FinishMeeting(false);
}

void Game::FinishMeeting(bool rankRewarded) {
    if (rankRewarded && state.Rank <= kLastPortraitRank) {
        view.rankPortrait.Bitmap = kFirstPortraitBitmap + 10 * state.Rank;
    }
    view.scoreLabel.Caption = std::to_string(state.Score);
}

// The marked cells are shown for a moment before they go. The player's input is let in as the
// moment begins.
void Game::ResolveMeetings() {
    doFirst({step::RemoveAndSink{}});
    beginPause(Phase::MeetingShown);
}

bool Game::AnyCellMarked() const {
    for (int x = 0; x < state.Cols; ++x) {
        for (int y = 0; y < state.Rows; ++y) {
            if (state.cell(x, y) == kMarked) {
                return true;
            }
        }
    }
    return false;
}

void Game::RemoveAndSink() {
    const int cols = state.Cols;
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < state.Rows; ++j) {
            if (state.cell(i, j) != kMarked) {
                continue;
            }
            const int p = i + j * cols;
            auto& removed = view.cells[static_cast<std::size_t>(p)];
            removed.Bitmap = kFrogMotherBitmap;
            removed.Visible = false;
            state.setCell(i, j, {});
            // Every settled cell above sinks one row; a gap higher up stays a gap.
            for (int k = j - 1; k >= 0; --k) {
                if (state.isEmpty(i, k)) {
                    continue;
                }
                state.setCell(i, k + 1, state.cell(i, k));
                const auto from = static_cast<std::size_t>(i + k * cols);
                const auto to = from + static_cast<std::size_t>(cols);
                view.cells[to].Visible = true;
                PrintOnCell(static_cast<int>(to), state.cell(i, k + 1));
                state.setCell(i, k, {});
                view.cells[from].Visible = false;
            }
        }
    }
    doFirst({step::ScanFrom{0}});
}

// A cascade: column by column, the first settled cell that meets others is resolved in turn,
// and the look goes on from the cell after it once that meeting and all it brought are done.
// `position` counts down each column from the left.
void Game::ScanFrom(int position) {
    const int cells = state.Cols * state.Rows;
    for (int p = position; p < cells; ++p) {
        const int i = p / state.Rows;
        const int j = p % state.Rows;
        if (state.isEmpty(i, j)) {
            continue;
        }
        doFirst({step::ResolveIfMet{false}, step::ScanFrom{p + 1}});
        CheckMeeting(i, j, state.cell(i, j));
        return;
    }
}

} // namespace pondwise
