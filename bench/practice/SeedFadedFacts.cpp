// Writes a practice record as a child's would be who learnt many facts of addition within 10
// five weeks ago and has not met them since: the record the report's screenshot of facts due for
// review shows. Of the set's facts, the first quarter were found, forgotten and found again over
// the last days (known, and telling how fast this child forgets), the next half were found at
// their few meetings five weeks ago (due for review), a few were missed today (weak), and the
// rest were never met.
//   practice_seed_faded FILE
#include "Game.h"
#include "PracticeStore.h"
#include "VirtualPlatform.h"

#include <chrono>
#include <iostream>
#include <string>

namespace {

using namespace pondwise;

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int kAdditionWithin10 = 2;

// One game of `meetings` landings of the fact, found or missed at each, `daysAgo` before now.
bool PlayFact(PracticeStore& store, const std::string& question, const std::string& answer,
              std::int64_t nowMs, int daysAgo, int meetings, FactOutcome outcome) {
    const std::int64_t start = nowMs - daysAgo * kDayMs - 3600 * 1000;
    const std::optional<std::int64_t> gameId = store.addGame(kAdditionWithin10, 0, start);
    if (!gameId) {
        return false;
    }
    for (int i = 0; i < meetings; ++i) {
        const LandedTadpole met{question, answer, outcome};
        const LandedTadpole none{question, answer, FactOutcome::NoMotherYet};
        if (!store.addLanding(*gameId, {met, none}, 10 * (i + 1), start + 10000 * (i + 1))) {
            return false;
        }
    }
    return store.finishGame(*gameId, 10 * meetings, start + 10000 * (meetings + 1));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: practice_seed_faded FILE\n";
        return 2;
    }
    testing::VirtualPlatform platform;
    Game game(platform);
    game.chooseProblemSet(kAdditionWithin10);
    const auto facts = static_cast<std::size_t>(game.state.QuestionCount);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    PracticeStore store(argv[1]);
    if (!store.open()) {
        std::cerr << "practice_seed_faded: cannot open " << argv[1] << "\n";
        return 1;
    }
    bool written = true;
    for (std::size_t f = 0; f < facts; ++f) {
        const std::string& question = game.state.Questions[f];
        const std::string& answer = game.state.Answers[f];
        if (f < facts / 4) {
            // Found, forgotten two days later, and found again: how fast this child forgets.
            written = written && PlayFact(store, question, answer, now, 3, 2, FactOutcome::Met) &&
                      PlayFact(store, question, answer, now, 1, 1, FactOutcome::Missed) &&
                      PlayFact(store, question, answer, now, 1, 2, FactOutcome::Met) &&
                      PlayFact(store, question, answer, now, 0, 3, FactOutcome::Met);
        } else if (f < 3 * facts / 4) {
            for (const int daysAgo : {37, 36}) {
                written =
                    written && PlayFact(store, question, answer, now, daysAgo, 2, FactOutcome::Met);
            }
        } else if (f < 7 * facts / 8) {
            written = written && PlayFact(store, question, answer, now, 0, 2, FactOutcome::Missed);
        }
    }
    std::cout << "practice_seed_faded: " << facts << " facts in " << argv[1] << "\n";
    return written ? 0 : 1;
}
