/*
 * Turns a screenshot of the board into a per-cell reading by comparing sampled pixels with the
 * catalogue's own bitmaps. readBoard finds each cell through cellCorner, tests it for plain
 * background and then against one picture after another, and the BoardReading methods query the
 * stored result. The two shows functions skip the cells and judge the whole board area instead.
 * Bitmaps are converted once and shared by all comparisons through a static cache.
 */
#include "BoardReading.h"

#include "DisplayModel.h"
#include "Layout.h"
#include "catalogue/AssetCatalogue.h"

#include <cstdlib>

namespace {

constexpr int kCols = 6;
constexpr int kCellWidth = 70;
constexpr int kCellHeight = 45;
// Printed texts start at a cell's top-left corner; this part of a cell never carries any.
constexpr int kPictureOnlyFromX = 40;
// Ends at x 35, left of the picture-only strip, so text printed on the sign can't change which
// picture a cell is recognised as.
constexpr QRect kSign{0, 0, 36, 23};

// Drops the alpha byte, so two pixels compare equal whenever their red, green and blue agree.
QRgb rgb(QRgb pixel) {
    return pixel & 0xFFFFFFU;
}

// Returns a reference into the static cache, filled on first use; numbers and cache are paired by
// index. A number not in the list yields a null image.
const QImage& bitmap(int number) {
    static std::array<QImage, 4> cache;
    static constexpr std::array<int, 4> numbers{pondwise::kFrogMotherBitmap,
                                                pondwise::kSwimmingAwayBitmap,
                                                pondwise::kTadpoleBitmap, pondwise::kPondBitmap};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] == number) {
            if (cache[i].isNull()) {
                cache[i] =
                    pondwise::catalogue::bitmap(number).convertToFormat(QImage::Format_RGB32);
            }
            return cache[i];
        }
    }
    static const QImage none;
    return none;
}

// The area is relative to both the corner on the board and the picture's own origin. Every second
// pixel in each direction must match exactly; one difference ends the scan.
bool areaShows(const QImage& board, QPoint corner, const QRect& area, int number) {
    const QImage& picture = bitmap(number);
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (rgb(board.pixel(corner + QPoint(x, y))) != rgb(picture.pixel(x, y))) {
                return false;
            }
        }
    }
    return true;
}

bool isEmptyCell(const QImage& board, QPoint corner) {
    const QRgb green = rgb(pondwise::layout::kMainBackground);
    for (int y = 0; y < kCellHeight; y += 4) {
        for (int x = 0; x < kCellWidth; x += 4) {
            if (rgb(board.pixel(corner + QPoint(x, y))) != green) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Cells are one pixel apart and start 40 pixels down. Cell 8 is column 2, row 1, so its corner is
// (142, 86).
QPoint cellCorner(int n) {
    return {(n % kCols) * (kCellWidth + 1), 40 + (n / kCols) * (kCellHeight + 1)};
}

BoardReading readBoard(const QImage& board) {
    BoardReading reading;
    const QRect pictureOnly(kPictureOnlyFromX, 0, kCellWidth - kPictureOnlyFromX, kCellHeight);
    for (int n = 0; n < 60; ++n) {
        const QPoint corner = cellCorner(n);
        auto& look = reading.cells[static_cast<std::size_t>(n)];
        if (isEmptyCell(board, corner)) {
            look = CellLook::Empty;
        } else if (areaShows(board, corner, pictureOnly, pondwise::kFrogMotherBitmap)) {
            look = CellLook::FrogMother;
            // Set only for frog mothers; for other looks it keeps its initial false.
            reading.blankSign[static_cast<std::size_t>(n)] =
                areaShows(board, corner, kSign, pondwise::kFrogMotherBitmap);
        } else if (areaShows(board, corner, pictureOnly, pondwise::kSwimmingAwayBitmap)) {
            look = CellLook::SwimmingAway;
        } else if (areaShows(board, corner, pictureOnly, pondwise::kTadpoleBitmap)) {
            look = CellLook::Tadpole;
        } else {
            look = CellLook::Other;
        }
    }
    return reading;
}

bool showsThePond(const QImage& board) {
    return areaShows(board, {0, 40}, QRect(0, 0, 425, 460), pondwise::kPondBitmap);
}

// Probes three points, near the top, bottom and middle, allowing each channel to differ by 16: an
// expected red of 58 accepts 42 to 74.
bool showsThePausedCover(const QImage& board) {
    const auto near = [&board](QPoint at, QRgb expected) {
        const QRgb seen = board.pixel(at);
        return std::abs(qRed(seen) - qRed(expected)) <= 16 &&
               std::abs(qGreen(seen) - qGreen(expected)) <= 16 &&
               std::abs(qBlue(seen) - qBlue(expected)) <= 16;
    };
    return near({3, 42}, qRgb(58, 92, 122)) && near({3, 497}, qRgb(104, 150, 160)) &&
           near({75, 270}, qRgb(237, 238, 229));
}

std::vector<int> BoardReading::cellsLooking(CellLook look) const {
    std::vector<int> found;
    for (int n = 0; n < 60; ++n) {
        if (cells[static_cast<std::size_t>(n)] == look) {
            found.push_back(n);
        }
    }
    return found;
}

int BoardReading::blankPrefix() const {
    int n = 0;
    // The bound is tested first, so a fully blank board stops at 60 without reading past the
    // arrays.
    while (n < 60 && cells[static_cast<std::size_t>(n)] == CellLook::FrogMother &&
           blankSign[static_cast<std::size_t>(n)]) {
        ++n;
    }
    return n;
}

QString BoardReading::picture() const {
    QString text;
    for (int n = 0; n < 60; ++n) {
        const auto i = static_cast<std::size_t>(n);
        switch (cells[i]) {
        case CellLook::Empty:
            text += QLatin1Char('.');
            break;
        case CellLook::FrogMother:
            text += QLatin1Char(blankSign[i] ? 'f' : 'F');
            break;
        case CellLook::SwimmingAway:
            text += QLatin1Char('S');
            break;
        case CellLook::Tadpole:
            text += QLatin1Char('T');
            break;
        case CellLook::Other:
            text += QLatin1Char('?');
            break;
        }
        // Breaks after cells 5, 11 and so on to 59, so the text also ends with a newline.
        if (n % kCols == kCols - 1) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}
