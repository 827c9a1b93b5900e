#include "Game.h"

#include <string>

namespace pondwise {

namespace {
constexpr int kMeetingPauseMs = 500;
constexpr int kPointsPerStage = 1000;
constexpr int kTopStage = 9;
constexpr int kPointsPerRank = 2000;
constexpr int kLastPortraitRank = 4;
} // namespace

void Game::LandingCheck(const std::array<bool, 2>& motherWaited) {
    state.Matched = false;
    state.Chain = 0;
    CheckMeeting(state.PairX[0], state.PairY[0], state.Answer0);
    CheckMeeting(state.PairX[1], state.PairY[1], state.Answer1);
    if (observer_ != nullptr) {
        ReportLanding(motherWaited);
    }
    if (state.Matched) {
        state.WavBuf = kMeetingSound;
        platform_.PlaySound(kMeetingSound, false);
        ResolveMeetings();
    }
}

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
void Game::ReportLanding(const std::array<bool, 2>& motherWaited) {
    std::array<LandedTadpole, 2> tadpoles;
    for (std::size_t i = 0; i < 2; ++i) {
        LandedTadpole& tadpole = tadpoles[i];
        tadpole.question = view.PicB[i].Printed;
        tadpole.answer = i == 0 ? state.Answer0 : state.Answer1;
        if (state.cell(state.PairX[i], state.PairY[i]) == kMarked) {
            tadpole.outcome = FactOutcome::Met;
        } else if (motherWaited[i]) {
            tadpole.outcome = FactOutcome::Missed;
        } else {
            tadpole.outcome = FactOutcome::NoMotherYet;
        }
    }
    observer_->PairLanded(tadpoles, state.Score);
}

void Game::MarkCell(int x, int y) {
    state.setCell(x, y, kMarked);
    view.PicRes[static_cast<std::size_t>(GameState::cellNumber(x, y))].Bitmap = kSwimmingAwayBitmap;
}

// A meeting is a cross of straight runs from the centre, not a fill: each run ends at the
// edge, at an empty cell, at another answer or at a cell already marked.
void Game::CheckMeeting(int x, int y, std::string v) {
    std::int16_t n = 0;
    const auto scan = [&](int dx, int dy) {
        for (int i = x + dx, j = y + dy; GameState::onBoard(i, j); i += dx, j += dy) {
            if (state.cell(i, j) != v || state.isEmpty(x, y)) {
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
    state.Matched = true;
    state.Chain += n;
    state.Score += 10 * n * n + 20 * state.Chain;

    const int stage = std::min((state.Score + state.LevelOffset) / kPointsPerStage, kTopStage);
    SetTimerInterval(200 * (10 - stage));

    if (state.Score / kPointsPerRank > state.Rank) {
        ++state.Rank;
        // The reward sound holds the whole game until it has ended.
        state.WavBuf = kRewardSound;
        platform_.PlaySound(kRewardSound, true);
        if (state.Rank <= kLastPortraitRank) {
            view.PicTboy.Bitmap = kFirstPortraitBitmap + 10 * state.Rank;
        }
    }
    view.Label1.Caption = std::to_string(state.Score);
}

// Each call removes what is marked after a visible pause, lets the columns sink, then looks
// for the first new meeting and resolves it in a nested call: a cascade, one step per pause.
void Game::ResolveMeetings() {
    state.DownOk = false;
    DoEvents();
    platform_.Sleep(kMeetingPauseMs);

    const int cols = state.Cols;
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < state.Rows; ++j) {
            if (state.cell(i, j) != kMarked) {
                continue;
            }
            const int p = i + j * cols;
            auto& removed = view.PicRes[static_cast<std::size_t>(p)];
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
                view.LabRes[to].Caption = view.LabRes[from].Caption;
                view.PicRes[to].Visible = true;
                PrintOnCell(static_cast<int>(to), view.LabRes[to].Caption);
                state.setCell(i, k, {});
                view.PicRes[from].Visible = false;
            }
        }
    }

    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < state.Rows; ++j) {
            if (state.isEmpty(i, j)) {
                continue;
            }
            state.Matched = false;
            CheckMeeting(i, j, state.cell(i, j));
            if (state.Matched) {
                ResolveMeetings();
            }
        }
    }
    state.DownOk = true;
}

} // namespace pondwise
