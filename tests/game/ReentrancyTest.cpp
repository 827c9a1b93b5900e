// Window events reach the rules only where the rules let them: at DoEvents. A sound library
// that runs the event loop while a sound starts (PulseAudio's sink did) must not get a key or
// a tick into the middle of a landing, where a Down key once ended the game a second time.
#include "GameFixture.h"

namespace pondwise::testing {
namespace {

class ReentrancyTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        platform.soundRunsEvents = true;
        Start(1);
    }
};

TEST_F(ReentrancyTest, AKeyOrTickDeliveredWhileASoundStartsWaitsForTheRulesToReturn) {
    // The landing pair meets the "5" below it at the entry cells; its "x" stays on (3, 0), so
    // any tick after the landing finds the entry blocked.
    SetBoard(game, {". . 5 q . .", ". . p r . .", ". . q s . .", ". . p r . .", ". . q s . .",
                    ". . p r . .", ". . q s . .", ". . p r . .", ". . q s . ."});
    bool deliveredInsideTheSound = false;
    platform.queueEvent([&] {
        deliveredInsideTheSound = !platform.sounds.empty();
        game.Form_KeyDown(kKeyDown, 0);
        game.Timer1_Timer();
        EXPECT_TRUE(platform.results.empty()) << "the key ran a tick inside the landing";
        EXPECT_TRUE(platform.sleeps.empty()) << "the tick or key ran inside the landing";
    });
    Land(2, 0, "5", 3, 0, "x");
    ASSERT_TRUE(deliveredInsideTheSound) << "the sound was meant to let the events through";
    EXPECT_EQ(game.state.Score, 30) << "the meeting at the landing was resolved";
    // The held Down key came after the landing and ran the tick that found the entry blocked.
    ASSERT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(platform.results[0].score, 30);
    EXPECT_FALSE(game.state.Running);

    for (int tick = 0; tick < 20 && platform.advanceToNextTick(); ++tick) {
        game.Timer1_Timer();
    }
    EXPECT_EQ(platform.results.size(), 1u) << "the game ended twice";
}

TEST_F(ReentrancyTest, HeldKeysAreHandedOnInTheirOrder) {
    platform.queueEvent([&] {
        game.Form_KeyDown(kKeyLeft, 0);
        game.Form_KeyDown(kKeyLeft, 1);
        game.Form_KeyDown(kKeyUp, 0);
    });
    // A meeting away from the entry: the next pair comes in and takes the held keys.
    SetBoard(game, {". . . . 5 ."});
    Land(4, 8, "5", 5, 8, "6");
    ASSERT_TRUE(game.state.Running);
    // Two shifts left from the entry cells, then a quarter turn about tadpole 0.
    EXPECT_EQ(game.state.PairX, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{1, 0}));
}

} // namespace
} // namespace pondwise::testing
