/*
 * Works out what one tick should do to a given state, without running the game. It copies the
 * board, then tests in turn for the end of the game and for a pair that can still fall; otherwise
 * it settles the pair and removes meetings until none is left. Marks set by a meeting stay in the
 * shadow until the next removal consumes them, and all results are written straight into the
 * outcome.
 */
#include "ReferenceTick.h"

#include <algorithm>
#include <set>

namespace pondwise::testing {

namespace {
using Cell = std::pair<int, int>;
constexpr int kCols = GameState::kCols;
constexpr int kRows = GameState::kRows;

struct Shadow {
    TickOutcome& out;
    std::int16_t levelOffset;
    std::set<Cell> marked;

    bool inside(int x, int y) const { return x >= 0 && x < kCols && y >= 0 && y < kRows; }
    const std::string& at(int x, int y) const {
        return out.board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    }

    // The cells of the cross around (x, y) that carry `v`; marked cells end a run.
    std::vector<Cell> cross(int x, int y, const std::string& v) const {
        std::vector<Cell> cells;
        // An empty text would otherwise match the empty cells around it and count them as a run.
        if (at(x, y).empty()) {
            return cells;
        }
        for (const auto& [dx, dy] : {Cell{-1, 0}, Cell{1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            // Each run starts one step away from (x, y), so the centre is not part of the count,
            // and stops at the edge, at another text or at a marked cell.
            for (int i = x + dx, j = y + dy;
                 inside(i, j) && at(i, j) == v && !marked.contains({i, j}); i += dx, j += dy) {
                cells.emplace_back(i, j);
            }
        }
        return cells;
    }

    bool meet(int x, int y, const std::string& v) {
        const auto cells = cross(x, y, v);
        if (cells.empty()) {
            return false;
        }
        marked.insert(cells.begin(), cells.end());
        marked.insert({x, y});
        const auto n = static_cast<std::int32_t>(cells.size());
        out.chain += n;
        // The chain already includes this meeting's cells. Two cells from a chain of 0 give 10 * 4
        // + 20 * 2 = 80; one more cell afterwards raises the chain to 3 and gives 10 + 60 = 70.
        out.score += 10 * n * n + 20 * out.chain;
        // Integer division makes steps of 1000 points: 3500 with offset 0 gives 200 * (10 - 3) =
        // 1400. From 9000 on the interval stays at 200.
        out.interval = 200 * (10 - std::min<std::int32_t>(9, (out.score + levelOffset) / 1000));
        // The rank rises by at most one per meeting: going from 1900 to 4100 at rank 0 gives rank
        // 1, and the next meeting brings the second step.
        if (out.score / 2000 > out.rank) {
            ++out.rank;
            ++out.rewardSounds;
        }
        return true;
    }

    void removeMarked() {
        ++out.removalSteps;
        out.removed.emplace_back(marked.begin(), marked.end());
        for (int x = 0; x < kCols; ++x) {
            auto& column = out.board[static_cast<std::size_t>(x)];
            std::vector<std::string> kept;
            int gone = 0;
            for (int y = 0; y < kRows; ++y) {
                if (marked.contains({x, y})) {
                    ++gone;
                } else {
                    kept.push_back(column[static_cast<std::size_t>(y)]);
                }
            }
            // Everything above a removed cell, gaps included, moves down one row per removal.
            std::vector<std::string> sunk(static_cast<std::size_t>(gone));
            // The blanks and the kept cells together fill the column exactly. Removing c from a,
            // b, c, d leaves a blank, a, b, d.
            sunk.insert(sunk.end(), kept.begin(), kept.end());
            std::copy(sunk.begin(), sunk.end(), column.begin());
        }
        // Marks left over would cut runs short in the next search, at positions that now hold
        // other cells.
        marked.clear();
    }

    // Stops at the first meeting, going down each column from the left. Later removal steps
    // therefore take one cross at a time, and this order affects the chain and the score.
    bool firstMeetingOnBoard() {
        for (int x = 0; x < kCols; ++x) {
            for (int y = 0; y < kRows; ++y) {
                if (!at(x, y).empty() && meet(x, y, at(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }
};
} // namespace

TickOutcome PredictTick(const GameState& before, int intervalBefore) {
    TickOutcome out;
    for (int x = 0; x < kCols; ++x) {
        for (int y = 0; y < kRows; ++y) {
            out.board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = before.cell(x, y);
        }
    }
    out.score = before.Score;
    out.chain = before.Chain;
    out.rank = before.Rank;
    out.interval = intervalBefore;
    if (!before.cell(2, 0).empty() || !before.cell(3, 0).empty()) {
        out.gameOver = true;
        return out;
    }
    const Cell t0{before.PairX[0], before.PairY[0]};
    const Cell t1{before.PairX[1], before.PairY[1]};
    const auto blocked = [&](Cell c) {
        return c.second + 1 >= kRows || !before.isEmpty(c.first, c.second + 1);
    };
    const bool vertical = t0.first == t1.first;
    bool canFall = false;
    // For an upright pair only the lower cell decides, since the upper one moves into the place it
    // leaves.
    if (vertical) {
        canFall = !blocked(t0.second > t1.second ? t0 : t1);
    } else {
        canFall = !blocked(t0) && !blocked(t1);
    }
    if (canFall) {
        return out;
    }
    out.settled = true;
    // Both answers are on the board before either meeting is looked for, so two equal neighbours
    // can meet each other.
    out.board[static_cast<std::size_t>(t0.first)][static_cast<std::size_t>(t0.second)] =
        before.PairAnswers[0];
    out.board[static_cast<std::size_t>(t1.first)][static_cast<std::size_t>(t1.second)] =
        before.PairAnswers[1];
    out.chain = 0;
    Shadow shadow{out, before.LevelOffset, {}};
    // Both calls run before the results are combined; inside the `||` a first meeting would skip
    // the second. Cells marked by the first are not counted again.
    const bool first = shadow.meet(t0.first, t0.second, before.PairAnswers[0]);
    const bool second = shadow.meet(t1.first, t1.second, before.PairAnswers[1]);
    if (first || second) {
        do {
            shadow.removeMarked();
        } while (shadow.firstMeetingOnBoard());
    }
    return out;
}

} // namespace pondwise::testing
