#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pondwise {

// The state record of the main window, members in their declared order, each with the value
// it has once the window has loaded. The routines of the game read and write it directly.
struct GameState {
    static constexpr std::int16_t kCols = 6;
    static constexpr std::int16_t kRows = 10;
    static constexpr int kItemCapacity = 101;

    std::int16_t Cols = kCols;
    std::int16_t Rows = kRows;
    // One spare column and one spare row that are never written, so a look one cell past the
    // right edge or the bottom row finds an empty cell.
    std::array<std::array<std::string, kRows + 1>, kCols + 1> Board{};
    std::array<std::string, kItemCapacity> Answers{};
    std::array<std::string, kItemCapacity> Questions{};
    std::array<std::int16_t, 2> PairX{};
    std::array<std::int16_t, 2> PairY{};
    std::int16_t QuestionCount = 0;
    // The falling pair's tadpoles, 0 the pivot of a turn: what each asks and the answer it
    // brings to the board.
    std::array<std::string, 2> PairQuestions{};
    std::array<std::string, 2> PairAnswers{};
    // The next pair, shown in the preview.
    std::array<std::string, 2> NextQuestions{};
    std::array<std::string, 2> NextAnswers{};
    std::int16_t ProblemSet = 1;
    std::int16_t Rank = 0;
    std::int32_t Score = 0;
    std::int32_t Chain = 0;
    bool Running = false;
    std::int16_t LevelOffset = 0;

    // The text of cell (x, y); empty for any place outside the board.
    [[nodiscard]] const std::string& cell(int x, int y) const;
    void setCell(int x, int y, std::string text);
    [[nodiscard]] bool isEmpty(int x, int y) const { return cell(x, y).empty(); }
    [[nodiscard]] static bool onBoard(int x, int y) {
        return x >= 0 && x < kCols && y >= 0 && y < kRows;
    }
    [[nodiscard]] static int cellNumber(int x, int y) { return y * kCols + x; }
};

// The Board text of a cell of a meeting that waits to be removed.
inline constexpr const char* kMarked = "-1";

} // namespace pondwise
