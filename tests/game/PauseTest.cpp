// The player's pause stops the game's clock wherever it stands: a pause must neither give a free
// row nor cost one, and none of the rules' own waits may end early or late because of it. While
// paused nothing runs, nothing sounds, and the keys do nothing.
#include "AimingBot.h"
#include "GameFixture.h"

#include <ostream>
#include <utility>

namespace pondwise::testing {
namespace {

class PauseTest : public GameTest {
  public:
    // Lets the game tick at its next deadline without running the pauses that begin.
    void TickOnly() {
        platform.now = *game.nextDeadline();
        game.advance();
    }
    // A landing next to a waiting "5": the meeting is shown.
    void MeetingShown() {
        SetBoard(game, {". . . . 5 ."});
        PutPair(4, 8, "5", 4, 7, "6");
        TickOnly();
    }

    // The sinking after the first meeting brings two "8"s together: the second meeting of a
    // cascade.
    void CascadeStep() {
        SetBoard(game, {". 8 . . . .", "8 5 . . . ."});
        PutPair(2, 9, "5", 3, 9, "x");
        TickOnly();
        platform.now = *game.nextDeadline();
        game.advance();
    }

    // A meeting that makes the score pass 2000: the reward plays.
    void Reward() {
        game.state.Score = 1990;
        SetBoard(game, {". . 5 . . ."});
        PutPair(3, 9, "5", 4, 9, "x");
        TickOnly();
    }

    // The entry is blocked at a tick: the board fills cell by cell.
    void Sweep() {
        SetBoard(game, {". . 1 . . ."});
        for (int y = 8; y >= 0; --y) {
            game.state.setCell(2, y, "1");
        }
        PutPair(0, 0, "2", 1, 0, "3");
        TickOnly();
    }

    // The board, the falling pair, the score and the cells shown, as text.
    std::string Looks() const {
        const auto& s = game.state;
        std::string shown;
        for (const PictureElement& cell : game.view.cells) {
            shown += cell.Visible ? "[" + cell.Printed + "]" : "_";
        }
        return Board(0) + "pair " + std::to_string(s.PairX[0]) + "," + std::to_string(s.PairY[0]) +
               " " + std::to_string(s.PairX[1]) + "," + std::to_string(s.PairY[1]) + " score " +
               std::to_string(s.Score) + "\n" + shown;
    }
};

// Where a game is stopped: `arrange` brings it to the moment its wait begins, in `phase`; the
// wait then lasts `waitMs`.
struct PauseCase {
    const char* name;
    // Nothing for the falling pair: a started game is there.
    void (PauseTest::*arrange)();
    Phase phase;
    int waitMs;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class PauseInEachPhase : public PauseTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseInEachPhase, ResumesWithExactlyTheTimeLeftAndNothingRunsMeanwhile) {
    const PauseCase& c = GetParam();
    Start(1);
    if (c.arrange != nullptr) {
        (this->*c.arrange)();
    }
    ASSERT_EQ(game.phase(), c.phase);
    const Millis began = platform.now;
    ASSERT_EQ(*game.nextDeadline(), began + c.waitMs);

    // Three eighths of the wait pass, then a long pause.
    const int before = c.waitMs * 3 / 8;
    platform.now += before;
    game.pause();
    ASSERT_TRUE(game.paused());
    EXPECT_TRUE(game.view.pausedCover);
    const std::string looks = Looks();
    const auto sounds = platform.sounds.size();
    EXPECT_EQ(game.nextDeadline(), std::nullopt) << "a paused game asked to be woken";
    for (int second = 1; second <= 60; ++second) {
        platform.now += 1000;
        game.advance();
        game.shiftLeft();
        game.shiftRight();
        game.turn();
        game.dropOneRow();
    }
    EXPECT_EQ(Looks(), looks) << "the game moved while paused";
    EXPECT_EQ(platform.sounds.size(), sounds) << "a sound started while paused";
    EXPECT_TRUE(platform.results.empty());

    const Millis resumed = platform.now;
    game.resume();
    EXPECT_FALSE(game.paused());
    EXPECT_FALSE(game.view.pausedCover);
    EXPECT_EQ(game.phase(), c.phase);
    ASSERT_EQ(*game.nextDeadline(), resumed + (c.waitMs - before));
    // The keys pressed while paused were dropped, not kept for later.
    EXPECT_EQ(Looks(), looks);

    // A moment before the end nothing happens; at the end the game goes on.
    platform.now = *game.nextDeadline() - 1;
    game.advance();
    EXPECT_EQ(Looks(), looks);
    EXPECT_EQ(game.phase(), c.phase);
    platform.now += 1;
    game.advance();
    EXPECT_NE(Looks() + std::to_string(static_cast<int>(game.phase())),
              looks + std::to_string(static_cast<int>(c.phase)))
        << "the wait did not end when its time was up";
}

INSTANTIATE_TEST_SUITE_P(
    Phases, PauseInEachPhase,
    ::testing::Values(PauseCase{"Falling", nullptr, Phase::Falling, 2000},
                      PauseCase{"MeetingShown", &PauseTest::MeetingShown, Phase::MeetingShown, 500},
                      PauseCase{"CascadeStep", &PauseTest::CascadeStep, Phase::MeetingShown, 500},
                      PauseCase{"Reward", &PauseTest::Reward, Phase::RankReward, 2000},
                      PauseCase{"Sweep", &PauseTest::Sweep, Phase::EndSweep, 8}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A game paused and resumed many times, at odd moments, ends exactly as the same game played
// straight through, only later by the time it spent paused.
TEST_F(PauseTest, PausesAtOddMomentsChangeNothingButTheClock) {
    struct Played {
        // Each sound with the time of the game itself: the clock less the time spent paused.
        std::vector<std::pair<int, Millis>> sounds;
        std::vector<VirtualPlatform::Result> results;
        std::string board;
        int pauses = 0;
    };
    // A player who aims for meetings, so that the game holds meetings, cascades and a reward.
    const auto play = [](bool withPauses) {
        VirtualPlatform clock{11};
        Game played{clock};
        AimingBot bot(played, clock, 5, 2600);
        Played result;
        Millis pausedFor = 0;
        // Somewhere inside the wait under way, a pause of a varying length. The game straight
        // through lets the same time pass there, unpaused.
        const auto pauseAWhile = [&](int k) {
            const Millis due = *played.nextDeadline();
            clock.now += (due - clock.now) * (k % 7) / 7;
            if (!withPauses) {
                ++result.pauses;
                return;
            }
            played.pause();
            const Millis away = 1000 + 37 * (k % 13);
            clock.now += away;
            pausedFor += away;
            played.advance();
            played.resume();
            ++result.pauses;
        };
        clock.onCall = [&](const std::string& call) {
            if (call.rfind("Sound ", 0) == 0) {
                result.sounds.emplace_back(std::stoi(call.substr(6)), clock.now - pausedFor);
            }
        };
        if (withPauses) {
            clock.onPause = [&] { pauseAWhile(result.pauses); };
        }
        played.chooseProblemSet(2);
        for (int step = 0; step < 20000 && clock.results.empty(); ++step) {
            const Bot::Step next = bot.choose();
            if (step % 3 == 0 && played.nextDeadline()) {
                pauseAWhile(step);
            }
            bot.play(next);
        }
        result.results = clock.results;
        result.board = BoardText(played.state);
        return result;
    };
    const Played straight = play(false);
    const Played paused = play(true);
    ASSERT_EQ(straight.results.size(), 1u) << "the game did not end";
    ASSERT_EQ(paused.results.size(), 1u);
    EXPECT_GT(paused.pauses, 100);
    EXPECT_GT(paused.pauses, straight.pauses) << "no pause came inside the rules' own";
    EXPECT_EQ(paused.results[0].score, straight.results[0].score);
    EXPECT_GE(straight.results[0].score, 2000) << "the game never reached the reward";
    EXPECT_EQ(paused.board, straight.board);
    EXPECT_EQ(paused.sounds, straight.sounds);
}

TEST_F(PauseTest, WhereNoGameIsUnderWayNothingPauses) {
    game.pause();
    EXPECT_FALSE(game.paused()) << "before the first game";
    EXPECT_FALSE(game.view.pausedCover);

    Start(1);
    Sweep();
    PassPauses(game, platform);
    ASSERT_EQ(platform.results.size(), 1u);
    game.pause();
    EXPECT_FALSE(game.paused()) << "after the game ended";
    EXPECT_EQ(game.phase(), Phase::Over);
}

// A Start item chosen while paused is a wish to play: the new game begins at once.
TEST_F(PauseTest, AStartChoiceWhilePausedStartsTheNewGame) {
    Start(1);
    TickOnly();
    game.pause();
    game.chooseProblemSet(3);
    EXPECT_FALSE(game.paused());
    EXPECT_FALSE(game.view.pausedCover);
    EXPECT_TRUE(game.state.Running);
    EXPECT_EQ(game.state.ProblemSet, 3);
    EXPECT_EQ(game.state.PairY, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(*game.nextDeadline(), platform.now + 2000);
}

// A level chosen while paused comes into force as the game goes on, and counts the tick anew
// from there, as a level choice always does.
TEST_F(PauseTest, ALevelChosenWhilePausedTakesEffectOnResuming) {
    Start(1);
    platform.now += 500;
    game.pause();
    game.chooseLevel(2);
    EXPECT_EQ(game.state.LevelOffset, 0) << "the level came in while paused";
    platform.now += 5000;
    game.resume();
    EXPECT_EQ(game.state.LevelOffset, kLevelChoices[2].offset);
    EXPECT_EQ(game.tickInterval(), 800);
    EXPECT_EQ(*game.nextDeadline(), platform.now + 800);
}

// A sound library that runs the event loop can hand on a pause in the middle of a landing: it
// begins once the landing's steps are done, with the whole meeting still to show.
TEST_F(PauseTest, APauseAskedForInsideALandingBeginsOnceItsStepsAreDone) {
    platform.soundRunsEvents = true;
    Start(1);
    platform.queueEvent([&] {
        game.pause();
        EXPECT_FALSE(game.paused()) << "the pause cut into the landing";
    });
    MeetingShown();
    ASSERT_EQ(platform.handedOn, 1);
    ASSERT_TRUE(game.paused());
    platform.now += 3000;
    game.resume();
    EXPECT_EQ(game.phase(), Phase::MeetingShown);
    EXPECT_EQ(*game.nextDeadline(), platform.now + 500);
}

// Closing the window while paused in the sweep still hands on the result, as it does unpaused.
TEST_F(PauseTest, ClosingWhilePausedInTheSweepStillHandsOnTheResult) {
    Start(1);
    Sweep();
    game.pause();
    ASSERT_TRUE(game.paused());
    game.finishNow();
    EXPECT_FALSE(game.paused());
    ASSERT_EQ(platform.results.size(), 1u);
    EXPECT_EQ(game.phase(), Phase::Over);
}

} // namespace
} // namespace pondwise::testing
