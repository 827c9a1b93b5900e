// Calls reach the rules only where the rules let them in. A sound library that runs the event
// loop while a sound starts (PulseAudio's sink did) must not get a key or a tick into the middle
// of a landing, where a Down key once ended the game a second time.
#include "GameFixture.h"

namespace pondwise::testing {
namespace {

class ReentrancyTest : public GameTest {
  protected:
    void SetUp() override {
        platform.soundRunsEvents = true;
        Start(1);
    }
};

TEST_F(ReentrancyTest, AKeyOrTickDeliveredWhileASoundStartsWaitsItsTurn) {
    // The landing pair meets the "5" below it at the entry cells; its "x" stays on (3, 0), so
    // any tick after the landing finds the entry blocked.
    SetBoard(game, {". . 5 q . .", ". . p r . .", ". . q s . .", ". . p r . .", ". . q s . .",
                    ". . p r . .", ". . q s . .", ". . p r . .", ". . q s . ."});
    bool deliveredInsideTheSound = false;
    platform.queueEvent([&] {
        deliveredInsideTheSound = !platform.sounds.empty();
        game.dropOneRow();
        game.advance();
        EXPECT_TRUE(platform.results.empty()) << "the key ran a tick inside the landing";
        EXPECT_FALSE(game.pausing()) << "the tick or key ran inside the landing";
    });
    Land(2, 0, "5", 3, 0, "x");
    ASSERT_TRUE(deliveredInsideTheSound) << "the sound was meant to let the events through";
    EXPECT_EQ(game.state.Score, 30) << "the meeting at the landing was resolved";
    // The Down key was taken up as the meeting was shown, where it drops nothing.
    EXPECT_TRUE(platform.results.empty());
    EXPECT_TRUE(game.state.Running);

    // The next tick finds the entry blocked and ends the game, once.
    for (int tick = 0; tick < 20 && TickAndPassPauses(game, platform); ++tick) {
    }
    ASSERT_EQ(platform.results.size(), 1u) << "the game ended twice";
    EXPECT_EQ(platform.results[0].score, 30);
    EXPECT_FALSE(game.state.Running);
}

TEST_F(ReentrancyTest, KeptKeysAreTakenUpInTheirOrderWhereTheGameLetsInputIn) {
    platform.queueEvent([&] {
        game.shiftLeft();
        game.shiftLeft();
        game.turn();
    });
    std::vector<std::array<std::int16_t, 4>> pairAtPauses;
    platform.onPause = [&] {
        const auto& s = game.state;
        pairAtPauses.push_back({s.PairX[0], s.PairY[0], s.PairX[1], s.PairY[1]});
    };
    // A meeting away from the entry, made by a standing pair: the keys shift the landed pair's
    // hidden place as the meeting is shown, and the next pair is left alone.
    SetBoard(game, {". . . . 5 ."});
    Land(4, 8, "5", 4, 7, "6");
    ASSERT_TRUE(game.state.Running);
    ASSERT_EQ(pairAtPauses.size(), 1u);
    // Two shifts left, then a quarter turn about tadpole 0.
    EXPECT_EQ(pairAtPauses[0], (std::array<std::int16_t, 4>{2, 8, 1, 8}));
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{2, 3}));
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{0, 0}));
}

} // namespace
} // namespace pondwise::testing
