#pragma once

#include "Play.h"

#include <QByteArray>
#include <vector>

// The game's tick at the start of a game, on the Low level.
constexpr double kTickMs = 2000;
// Reading the screen takes a few tens of milliseconds, and a tick may come just after a look.
constexpr double kTickToleranceMs = 150;

// The ticks seen, as text for a failure message.
QByteArray describe(const std::vector<TickGap>& gaps);

// Whether every tick seen came one interval after the one before.
bool keptItsRhythm(const std::vector<TickGap>& gaps);
