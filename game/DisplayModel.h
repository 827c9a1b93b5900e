#pragma once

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

// A picture element: a bitmap with a text printed from its top-left corner.
struct PictureElement {
    bool Visible = false;
    int Bitmap = 0;
    std::string Printed; // text drawn on the picture; a carriage return starts a new line
    int Left = 0;
    int Top = 0;
};

struct LabelElement {
    bool Visible = false;
    std::string Caption;
};

struct TimerElement {
    bool Enabled = false;
    int Interval = 2000;
};

// What the main window shows, written by the rules exactly where they change an element; the
// window paints from it. Places are pixels of the main window's client area.
struct DisplayModel {
    static constexpr int kCells = 60;
    static constexpr int kBannerHeight = 40; // Pict.Height: the board starts right below it

    std::array<PictureElement, 2> PicB{};
    std::array<PictureElement, kCells> PicRes{};
    std::array<LabelElement, kCells> LabRes{};
    std::array<LabelElement, 2> LabBp{};
    // Two labels under the banner, which covers them; the game only hides them at its end.
    std::array<LabelElement, 2> LabB{{{true, "L"}, {true, "L"}}};
    LabelElement Label1{true, "0"};
    PictureElement Picbg{true, kPondBitmap, {}, 0, kBannerHeight};
    PictureElement PicTboy{false, kFirstPortraitBitmap, {}, 0, 0};
    TimerElement Timer1{};

    // Check marks of the menus: Start items 1 to 5 (index 0 unused) and the levels Low,
    // Medium, High. Low is in force from start-up, so it carries the mark from the beginning.
    std::array<bool, 6> StartChecked{};
    std::array<bool, 3> LevelChecked{true, false, false};
};

} // namespace pondwise
