/*
 * Polls the board about every 20 ms and records a fall only when the pair's row differs from the
 * last one recorded.
 */
#include "FallWatch.h"

#include "BoardReading.h"
#include "GameWindow.h"
#include "Watchers.h"

void FallWatch::watch(double ms, const std::function<bool()>& enough) {
    const double until = nowMs() + ms;
    while (nowMs() < until && !(enough && enough())) {
        const double look = nowMs();
        const std::vector<int> pair = readBoard(window_.board()).cellsLooking(CellLook::Tadpole);
        if (pair.size() == 2) {
            const int row = pair[0] / 6;
            if (falls_.empty() || falls_.back().row != row) {
                falls_.push_back({look, row, look - lastLook_});
            }
        }
        // Moved on even when no pair shows, so lateness counts from the last look.
        lastLook_ = look;
        waitMs(20);
    }
}
