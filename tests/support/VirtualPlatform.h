#pragma once

#include "Game.h"
#include "Platform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pondwise::testing {

// The platform under a virtual clock: sounds and results are recorded and chance comes from a
// fixed seed. The functions below let the clock run for a game to the moments it asks for.
class VirtualPlatform : public Platform {
  public:
    struct SoundCall {
        int number;
        std::int64_t at;
    };
    struct Result {
        int problemSet;
        std::int32_t score;
    };
    struct Pause {
        Phase phase;
        int milliseconds;
    };

    explicit VirtualPlatform(std::uint32_t seed = 1) : generator_(seed) {}

    [[nodiscard]] Millis Now() const override { return now; }
    int PlaySound(int number) override;
    int Random(int bound) override;
    void GameEnded(int problemSet, std::int32_t score) override;

    // Handed to the game, in order, while its next pause runs: the player acting inside it.
    void queueEvent(std::function<void()> event) { queued_.push_back(std::move(event)); }
    // Hands on what was queued, now.
    void deliverQueued();

    // Length of each sound, for the wait that lasts until the reward sound has ended.
    static int soundLengthMs(int number);

    std::int64_t now = 0;
    // How many queued events have been handed on so far.
    int handedOn = 0;
    std::vector<Pause> pauses;
    std::vector<SoundCall> sounds;
    std::vector<Result> results;
    // Called as each pause begins, with the game as it shows then.
    std::function<void()> onPause;
    // Called at every sound, pause and result, in the order the game makes them, with a short
    // name of it ("Sound 104", "Pause 500", "Result 3 470"), before it has any effect.
    std::function<void(const std::string&)> onCall;
    // Starting a sound also hands on what was queued, as some sound libraries do by running the
    // event loop where they should not.
    bool soundRunsEvents = false;
    // Draws handed out before the seeded generator is asked, each taken once.
    std::deque<int> scriptedDraws;

  private:
    std::mt19937 generator_;
    std::deque<std::function<void()>> queued_;
};

// Runs every pause the game has begun, the clock moved to each end.
void PassPauses(Game& game, VirtualPlatform& platform);
// Moves the clock to the game's next tick and lets it tick, then runs the pauses that began;
// false when the tick is off.
bool TickAndPassPauses(Game& game, VirtualPlatform& platform);

} // namespace pondwise::testing
