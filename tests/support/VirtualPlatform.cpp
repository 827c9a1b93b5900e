#include "VirtualPlatform.h"

#include "DisplayModel.h"

#include <stdexcept>

namespace pondwise::testing {

void VirtualPlatform::DoEvents() {
    ++doEventsCalls;
    if (onCall) {
        onCall("DoEvents");
    }
    if (onPause) {
        onPause();
    }
    deliverPending();
}

void VirtualPlatform::deliverPending() {
    // Only what is pending now: events queued by these handlers wait for the next call.
    auto pending = std::move(queued_);
    queued_.clear();
    for (auto& event : pending) {
        event();
    }
}

void VirtualPlatform::Sleep(int milliseconds) {
    if (onCall) {
        onCall("Sleep " + std::to_string(milliseconds));
    }
    if (onPause) {
        onPause();
    }
    sleeps.push_back(milliseconds);
    now += milliseconds;
}

void VirtualPlatform::PlaySound(int number, bool waitForEnd) {
    if (onCall) {
        onCall("Sound " + std::to_string(number) + (waitForEnd ? " to its end" : ""));
    }
    sounds.push_back({number, waitForEnd, now});
    if (soundRunsEvents) {
        deliverPending();
    }
    if (waitForEnd) {
        now += soundLengthMs(number);
    }
}

int VirtualPlatform::Random(int bound) {
    if (bound <= 0) {
        throw std::invalid_argument("Random needs a positive bound");
    }
    if (!scriptedDraws.empty()) {
        const int draw = scriptedDraws.front();
        scriptedDraws.pop_front();
        if (draw < 0 || draw >= bound) {
            throw std::invalid_argument("a scripted draw outside [0, bound)");
        }
        return draw;
    }
    return std::uniform_int_distribution<int>(0, bound - 1)(generator_);
}

void VirtualPlatform::TimerChanged(const TimerElement& changed) {
    ++timerChanges;
    timer = changed;
    if (timer.Enabled) {
        nextTickAt = now + timer.Interval;
    }
}

void VirtualPlatform::GameEnded(int problemSet, std::int32_t score) {
    if (onCall) {
        onCall("Result " + std::to_string(problemSet) + " " + std::to_string(score));
    }
    results.push_back({problemSet, score});
}

bool VirtualPlatform::advanceToNextTick() {
    if (!timer.Enabled) {
        return false;
    }
    now = std::max(now, nextTickAt);
    nextTickAt = now + timer.Interval;
    return true;
}

int VirtualPlatform::soundLengthMs(int number) {
    return number == kRewardSound ? 2000 : 750;
}

} // namespace pondwise::testing
