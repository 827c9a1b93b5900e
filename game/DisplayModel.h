#pragma once

#include "MenuChoices.h"

#include <array>
#include <string>

namespace pondwise {

// Bitmap numbers the rules put on the board's pictures.
enum Bitmap : int {
    kBannerBitmap = 101,
    kPondBitmap = 102,
    kFrogMotherBitmap = 300,
    kTadpoleBitmap = 301,
    kSwimmingAwayBitmap = 302,
    kFirstPortraitBitmap = 204,
};

// Sound numbers.
enum Sound : int {
    kMeetingSound = 104,
    kRewardSound = 106,
};

// A picture element: a bitmap with a text printed from its top-left corner. Where it stands is
// the view's business, except for the falling tadpoles.
struct PictureElement {
    bool Visible = false;
    int Bitmap = 0;
    std::string Printed; // text drawn on the picture; a carriage return starts a new line
};

// A falling tadpole stands on a board cell once the first pair has been dealt.
struct TadpolePicture : PictureElement {
    bool placed = false;
    int column = 0;
    int row = 0;
};

struct LabelElement {
    bool Visible = false;
    std::string Caption;
};

// What the main window shows, written by the rules exactly where they change an element; the
// window paints from it and places every element itself.
struct DisplayModel {
    static constexpr int kCells = 60;

    std::array<TadpolePicture, 2> tadpoles{}; // PicB: the falling pair
    // PicRes: a frog mother on each board cell, by cell number (row by row from the top-left).
    std::array<PictureElement, kCells> cells{};
    std::array<LabelElement, 2> preview{};      // LabBp: the next pair's questions
    LabelElement scoreLabel{true, "0"};         // Label1
    PictureElement pond{true, kPondBitmap, {}}; // Picbg: covers the board between games
    PictureElement rankPortrait{false, kFirstPortraitBitmap, {}}; // PicTboy: in the banner
    // While the game is paused a calm picture hides the board's cells and the falling pair,
    // so that a pause cannot be used to think; the banner with the preview and score stays.
    bool pausedCover = false;

    // Check marks of the menus: the Start items by number (slot 0 unused) and the levels Low,
    // Medium, High. Low is in force from start-up, so it carries the mark from the beginning.
    std::array<bool, kStartItemSlots> StartChecked{};
    std::array<bool, 3> LevelChecked{true, false, false};
};

} // namespace pondwise
