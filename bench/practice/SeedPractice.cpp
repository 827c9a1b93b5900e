// Plays a few seeded games with the seeded bot and keeps them in a practice record, as if a
// child had played the first half a game a day some five weeks ago and the rest this afternoon:
// the record the report's screenshot shows, with facts known, due for review, weak and unseen.
//   practice_seed FILE [GAMES] [SEED] [CHILD]
// With CHILD, the games are that child's, added and chosen when new, with the weak-facts drill on.
#include "Bot.h"
#include "PracticeRecorder.h"
#include "PracticeSession.h"
#include "VirtualPlatform.h"

#include <chrono>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: practice_seed FILE [GAMES] [SEED] [CHILD]\n";
        return 2;
    }
    const int games = argc > 2 ? std::stoi(argv[2]) : 8;
    const auto seed = static_cast<std::uint32_t>(argc > 3 ? std::stoul(argv[3]) : 5);
    using namespace pondwise;
    testing::VirtualPlatform platform(seed);
    // Today's games end a little before now, one after the other on the virtual clock.
    const std::int64_t start = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count() -
                               2 * 3600 * 1000;
    constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
    std::int64_t daysBack = 0;
    const auto now = [&] { return start - daysBack * kDayMs + platform.now; };
    PracticeRecorder recorder(argv[1], now);
    Game game(platform);
    PracticeSession session(recorder, game, now);
    game.setLandingObserver(&recorder);
    if (argc > 4) {
        const std::string name = argv[4];
        std::optional<std::int64_t> child;
        for (const Child& c : session.children()) {
            if (c.name == name) {
                child = c.id;
            }
        }
        if (!child) {
            child = session.addChild(name);
        }
        if (!child || !session.chooseChild(*child) || !session.setWeakDrill(true)) {
            std::cerr << "practice_seed: cannot choose the child " << name << "\n";
            return 1;
        }
        game.setLandingObserver(&session);
    }
    testing::Bot bot(game, platform, seed);
    for (int g = 0; g < games; ++g) {
        daysBack = g < games / 2 ? 36 - g : 0;
        // Mostly addition within 10, the last game too, with a game of subtraction now and then.
        bot.playGame(g % 4 == 1 ? 3 : 2, 100000);
    }
    recorder.waitUntilWritten();
    std::cout << "practice_seed: " << games << " games in " << argv[1] << " (" << recorder.dropped()
              << " dropped)\n";
    return recorder.dropped() == 0 ? 0 : 1;
}
