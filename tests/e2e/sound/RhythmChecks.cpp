/*
 * Turns the rows a pair was seen at into spans between timely sightings, then checks or counts the
 * ticks in them.
 */
#include "RhythmChecks.h"

#include <cmath>

std::vector<TickSpan> tickSpans(const std::vector<Fall>& falls) {
    std::vector<TickSpan> spans;
    const Fall* last = nullptr;
    for (std::size_t i = 0; i < falls.size(); ++i) {
        const Fall& fall = falls[i];
        if (i > 0 && fall.row < falls[i - 1].row) {
            // A new pair: its first tick counts from when it came, not from the last one's.
            last = nullptr;
        }
        // Skipped with last kept, so the next timely row spans the gap: rows 3 and 5 in time, 4
        // late, give one span of 2 ticks.
        if (fall.lateMs >= kSeenInTimeMs) {
            continue;
        }
        if (last != nullptr) {
            spans.push_back({last->ms, fall.ms - last->ms, fall.row - last->row});
        }
        last = &fall;
    }
    return spans;
}

QByteArray describe(const std::vector<TickSpan>& spans) {
    QByteArray text("ticks measured (ms, /ticks when rows were seen late):");
    for (const TickSpan& span : spans) {
        text += ' ' + QByteArray::number(span.ms, 'f', 0);
        if (span.ticks != 1) {
            text += '/' + QByteArray::number(span.ticks);
        }
    }
    return text;
}

bool keptItsRhythm(const std::vector<TickSpan>& spans) {
    for (const TickSpan& span : spans) {
        // The tolerance is for the whole span: 2 ticks pass from 3850 to 4150 ms. No spans at all
        // also pass.
        if (std::abs(span.ms - span.ticks * kTickMs) > kTickToleranceMs) {
            return false;
        }
    }
    return true;
}

int ticksAfter(const std::vector<TickSpan>& spans, double ms) {
    int ticks = 0;
    for (const TickSpan& span : spans) {
        for (int tick = 1; tick <= span.ticks; ++tick) {
            // Ticks are spread evenly over their span: 2 in 4000 ms from 1000 fall at 3000 and
            // 5000, so one comes after 3000.
            ticks += span.fromMs + tick * span.ms / span.ticks > ms ? 1 : 0;
        }
    }
    return ticks;
}
