#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

// The game's built-in pictures, sounds and icon, found by number. An unknown number gives an
// empty result (a null image, empty bytes). The problem-set texts are the rules' own
// (ProblemSetText in game/ProblemSets.h).
namespace pondwise::catalogue {

// The scales every bitmap is drawn at: 1 for the screens the game was designed on, 2 and 3 for
// sharper ones.
inline constexpr int kBitmapScales[] = {1, 2, 3};

// Bitmap 101, 102, 204, 214, 224, 234, 244, 300, 301 or 302, 24-bit colour. At `scale` 2 or 3
// the same picture drawn that many times as wide and high, with that device pixel ratio, so it
// paints at the size of the first; a null image at any other scale.
QImage bitmap(int number, int scale = 1);
// Decodes a bitmap ahead of its first use, on any thread; bitmap() then hands out this copy.
void prepareBitmap(int number, int scale = 1);
// Sound 104 or 106: the whole RIFF WAV file.
QByteArray sound(int number);
// How long a whole WAV file plays, in milliseconds; 0 when the bytes are no 8- or 16-bit PCM
// WAV (see WavPcm.h, the one reader of the sounds).
int soundDurationMs(const QByteArray& wav);
// The program's window icon, in every size it is made in up to 128 pixels.
QIcon appIcon();
// The icon as one ICO file: 32 x 32 in 24-bit colour and in 16 colours, each with its
// transparency mask.
QByteArray iconFile();

} // namespace pondwise::catalogue
