#include "RhythmChecks.h"

#include <cmath>

QByteArray describe(const std::vector<TickGap>& gaps) {
    QByteArray text("ticks seen apart (ms):");
    for (const TickGap& gap : gaps) {
        text += ' ' + QByteArray::number(gap.ms, 'f', 0);
    }
    return text;
}

bool keptItsRhythm(const std::vector<TickGap>& gaps) {
    for (const TickGap& gap : gaps) {
        if (std::abs(gap.ms - kTickMs) > kTickToleranceMs) {
            return false;
        }
    }
    return true;
}
