#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <array>

// The designed places, sizes, fonts and colours of the main window and the rules window, in one
// table. Places are device-independent pixels of the window's client area (of the banner for
// the elements inside it); font sizes are points.
namespace pondwise::layout {

// A designed typeface with the face used where it is missing: the first family installed wins.
struct FontChoice {
    std::array<const char*, 2> families;
    double pointSize;
    bool bold;
};

// Always installed with the game (fonts-wqy-microhei); it has both the digits and the Chinese.
inline constexpr const char* kFallbackFace = "WenQuanYi Micro Hei";

// --- Main window ---------------------------------------------------------------------------
inline constexpr const char* kMainTitle = "Pondwise";
inline constexpr QRgb kMainBackground = qRgb(125, 198, 34);
// The banner and the board: 6 columns at a pitch of 71, a 40-pixel banner and 10 rows at 46.
inline constexpr QSize kMainClientSize{426, 500};
// 2000 twips from the left edge of the screen, at the top.
inline constexpr QPoint kMainPlace{133, 0};

// The banner shows the top-left part of its picture across the whole width.
inline constexpr QRect kBanner{0, 0, kMainClientSize.width(), 40};

// The score: red on white, right-aligned. "Symbol" only ever shows digits here, so any face
// with ordinary digits stands in for it.
inline constexpr QRect kScoreLabel{320, 5, 80, 27};
inline constexpr FontChoice kScoreFont{{kFallbackFace, kFallbackFace}, 14.25, true};
inline constexpr QRgb kScoreText = qRgb(255, 0, 0);
inline constexpr QRgb kScoreBackground = qRgb(255, 255, 255);

// The preview of the next pair, one label over each entry column; the banner's lower edge
// clips them.
inline constexpr std::array<QRect, 2> kPreviewLabels{QRect{143, 3, 70, 45}, QRect{214, 3, 70, 45}};
inline constexpr FontChoice kPreviewFont{{"宋体", kFallbackFace}, 10.5, false};
inline constexpr QRgb kPreviewBackground = qRgb(255, 192, 255);
inline constexpr QRgb kPreviewText = qRgb(0, 0, 0);

// Board cells and the falling pair take the size of their pictures. The board starts right
// below the banner; its cells lie at a pitch of one pixel more than their size.
inline constexpr QSize kCellSize{70, 45};
inline constexpr QPoint kBoardOrigin{0, 40};

// The top-left corner of board cell (column, row).
constexpr QPoint cellPlace(int column, int row) {
    return {kBoardOrigin.x() + column * (kCellSize.width() + 1),
            kBoardOrigin.y() + row * (kCellSize.height() + 1)};
}

// The pond covers the board between games; the rank portrait stands in the banner, just right
// of the middle columns.
inline constexpr QPoint kPondPlace = kBoardOrigin;
inline constexpr QPoint kRankPortraitPlace{2 * kCellSize.width() + 12, 0};
inline constexpr FontChoice kAnswerFont{{"幼圆", kFallbackFace}, 14.25, true};
inline constexpr QRgb kAnswerText = qRgb(0, 0, 0);
inline constexpr FontChoice kQuestionFont{{"幼圆", kFallbackFace}, 12, true};
inline constexpr QRgb kQuestionText = qRgb(255, 0, 0);

// --- Rules window --------------------------------------------------------------------------
inline constexpr QRgb kRulesBackground = qRgb(255, 255, 255);
inline constexpr QSize kRulesClientSize{344, 253};
// (2200, 2000) twips: the outer top-left corner.
inline constexpr QPoint kRulesPlace{146, 133};
inline constexpr QRect kRulesLabel{16, 24, 313, 217};

} // namespace pondwise::layout
