#pragma once

// The game's rhythm as the falling pair shows it.
#include "FallWatch.h"

#include <QByteArray>
#include <vector>

// The game's tick at the start of a game, on the Low level.
constexpr double kTickMs = 2000;
// A row seen within this of its coming times its tick: reading the screen takes a few tens of
// milliseconds, and a tick may come just after a look.
constexpr double kSeenInTimeMs = 120;
constexpr double kTickToleranceMs = 150;

// The time between two rows of one pair's fall, each seen in time: `ticks` rows apart, more than
// one when the rows between were seen late (a busy machine reads the screen slowly) or not at
// all. Every tick is then measured, whichever rows were seen in time.
struct TickSpan {
    double fromMs = 0;
    double ms = 0;
    int ticks = 0;
};
std::vector<TickSpan> tickSpans(const std::vector<Fall>& falls);

// The spans measured, as text for a failure message.
QByteArray describe(const std::vector<TickSpan>& spans);

// Whether every span measured is as many ticks long as the rows it covers.
bool keptItsRhythm(const std::vector<TickSpan>& spans);

// How many of the ticks measured came after `ms`.
int ticksAfter(const std::vector<TickSpan>& spans, double ms);
