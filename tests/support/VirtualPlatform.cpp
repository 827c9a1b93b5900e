/*
 * Drives a game without real waiting: the free functions at the end read its next deadline, move
 * `now` up to it and call `advance`. Queued events reach the game during a pause, before the clock
 * moves. Random draws come from the script first, then from the seeded generator.
 */
#include "VirtualPlatform.h"

#include "DisplayModel.h"

#include <stdexcept>

namespace pondwise::testing {

void VirtualPlatform::deliverQueued() {
    // Only what is pending now: events queued by these handlers wait for the next pause.
    auto pending = std::move(queued_);
    // A moved-from deque has no guaranteed content, so it is emptied here; clearing after the loop
    // would lose events the handlers queue.
    queued_.clear();
    for (auto& event : pending) {
        ++handedOn;
        event();
    }
}

int VirtualPlatform::PlaySound(int number) {
    if (onCall) {
        onCall("Sound " + std::to_string(number));
    }
    sounds.push_back({number, now});
    if (soundRunsEvents) {
        deliverQueued();
    }
    return soundLengthMs(number);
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

void VirtualPlatform::GameEnded(int problemSet, std::int32_t score) {
    if (onCall) {
        onCall("Result " + std::to_string(problemSet) + " " + std::to_string(score));
    }
    results.push_back({problemSet, score});
}

int VirtualPlatform::soundLengthMs(int number) {
    return number == kRewardSound ? 2000 : 750;
}

void PassPauses(Game& game, VirtualPlatform& platform) {
    while (game.pausing()) {
        const Millis end = *game.nextDeadline();
        // Taken before any event runs, so the record keeps the length the pause began with even if
        // its end moves.
        const auto milliseconds = static_cast<int>(end - platform.now);
        if (platform.onCall) {
            platform.onCall("Pause " + std::to_string(milliseconds));
        }
        if (platform.onPause) {
            platform.onPause();
        }
        platform.pauses.push_back({game.phase(), milliseconds});
        // An event may leave the game without a deadline; the end read above then serves.
        platform.deliverQueued();
        // A pause of the player's own, made and ended meanwhile, moves the end on.
        platform.now = std::max(platform.now, game.nextDeadline().value_or(end));
        game.advance();
    }
}

bool TickAndPassPauses(Game& game, VirtualPlatform& platform) {
    // A pause still open is run out first, so that the deadline read below is the tick's.
    if (game.pausing()) {
        PassPauses(game, platform);
    }
    if (!game.ticking()) {
        return false;
    }
    platform.now = std::max(platform.now, *game.nextDeadline());
    game.advance();
    PassPauses(game, platform);
    return true;
}

} // namespace pondwise::testing
