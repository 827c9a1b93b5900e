#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <vector>

// What a screenshot of the board shows in each cell, told apart by the cells' own pictures.
enum class CellLook { Empty, FrogMother, SwimmingAway, Tadpole, Other };

struct BoardReading {
    std::array<CellLook, 60> cells{};
    // Frog mothers whose sign carries no answer.
    std::array<bool, 60> blankSign{};

    [[nodiscard]] std::vector<int> cellsLooking(CellLook look) const;
    // How many cells from the top-left one on, in scan order, show a blank frog mother.
    [[nodiscard]] int blankPrefix() const;
    // A text picture of the board, one row a line: . F S T ?, with f for a blank sign.
    [[nodiscard]] QString picture() const;
};

BoardReading readBoard(const QImage& board);

// Whether the board area below the banner shows the pond picture.
bool showsThePond(const QImage& board);
// Whether the board area below the banner is covered by the paused game's picture: dusk-blue
// water from its top to its bottom, with the light sign in the middle.
bool showsThePausedCover(const QImage& board);

// The top-left corner of cell n in the board's pixels.
QPoint cellCorner(int n);
