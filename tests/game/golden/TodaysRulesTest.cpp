// The traces hold what the player did inside a wait only if the driver hands it to the rules the
// way the real window does: at the moment it is made. The rules keep it until they let input in
// again, as the next meeting is shown or the sweep moves on, or once the wait is over.
#include "TodaysRules.h"

#include "BoardPicture.h"
#include "GameTestSeam.h"
#include "Script.h"

#include <gtest/gtest.h>
#include <optional>

namespace pondwise::testing {
namespace {

constexpr std::int64_t kStart = 1;
// The first tick of a game started at kStart lands the prepared pair.
constexpr std::int64_t kLanding = kStart + 2000;

struct WaitCase {
    const char* name;
    // The board's bottom rows, and the pair that lands on it at the first tick.
    std::vector<std::string> board;
    std::array<int, 4> pair;
    std::array<const char*, 2> answers;
    PlayerAction action;
    // The first line after the action that shows it, and when it comes.
    std::string effect;
    std::int64_t effectAt;
    // A line that must come between the action and its effect, if any.
    std::string before;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> Play(const WaitCase& c) {
    std::vector<std::string> trace;
    TodaysRules rules(5, trace);
    rules.plan({kStart, Move::ChooseProblemSet, 1});
    rules.runUntil(kStart);
    Game& game = rules.rules();
    SetBoard(game, c.board);
    game.state.PairX = {static_cast<std::int16_t>(c.pair[0]), static_cast<std::int16_t>(c.pair[2])};
    game.state.PairY = {static_cast<std::int16_t>(c.pair[1]), static_cast<std::int16_t>(c.pair[3])};
    game.state.PairAnswers[0] = c.answers[0];
    game.state.PairAnswers[1] = c.answers[1];
    GameTestSeam::PlacePair(game);
    rules.plan(c.action);
    rules.runUntil(kLanding + 5000);
    return trace;
}

class ActionInsideAWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ActionInsideAWait, ReachesTheRulesWhereTheWindowLetsItIn) {
    const WaitCase& c = GetParam();
    const auto trace = Play(c);
    const auto made = std::find(trace.begin(), trace.end(), ActionLine(c.action));
    ASSERT_NE(made, trace.end()) << "the action is not traced at the moment it was made";
    bool beforeSeen = c.before.empty();
    for (auto line = made + 1; line != trace.end(); ++line) {
        beforeSeen = beforeSeen || line->find(c.before) != std::string::npos;
        if (line->find(c.effect) == std::string::npos) {
            continue;
        }
        EXPECT_TRUE(beforeSeen) << c.before << " was meant to come before " << *line;
        EXPECT_EQ(ReadTimedLine(*line)->at, c.effectAt) << *line;
        return;
    }
    ADD_FAILURE() << "no " << c.effect << " after " << *made;
}

// A "5" under tadpole 0 makes a meeting at the landing: one wait of 500 ms and the next pair.
const std::vector<std::string> kMeetingBoard{". . 5 . . ."};
constexpr std::array<int, 4> kAboveTheFive{2, 8, 3, 8};
// The entry column is full: the landing's tick ends the game, and the sweep takes 480 ms.
const std::vector<std::string> kFullEntry{
    ". . a . . .", ". . b . . .", ". . a . . .", ". . b . . .", ". . a . . .",
    ". . b . . .", ". . a . . .", ". . b . . .", ". . a . . .", ". . b . . ."};

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionInsideAWait,
    ::testing::Values(
        WaitCase{"ALevelWhenTheMeetingsWaitEnds",
                 kMeetingBoard,
                 kAboveTheFive,
                 {"5", "x"},
                 {kLanding + 100, Move::ChooseLevel, 2},
                 "menu level=high",
                 kLanding + 500,
                 ""},
        // Not the landed pair's hidden coordinates: the rules have dealt the next pair by then.
        WaitCase{"AShiftMovesTheNextPair",
                 kMeetingBoard,
                 kAboveTheFive,
                 {"5", "x"},
                 {kLanding + 1, Move::ShiftLeft, 0},
                 "at=1,0|2,0",
                 kLanding + 500,
                 ""},
        WaitCase{"ADropAtTheWaitsLastMomentDropsTheNextPair",
                 kMeetingBoard,
                 kAboveTheFive,
                 {"5", "x"},
                 {kLanding + 500, Move::DropOneRow, 0},
                 "at=2,1|3,1",
                 kLanding + 500,
                 ""},
        WaitCase{"AStartAfterTheNextPairWasDealt",
                 kMeetingBoard,
                 kAboveTheFive,
                 {"5", "x"},
                 {kLanding + 250, Move::ChooseProblemSet, 3},
                 "record start set=3",
                 kLanding + 500,
                 "timer on"},
        // Taken at the sweep's next step, 8 ms after the last, and carried out after the result.
        WaitCase{"AStartInsideTheSweepAfterTheResult",
                 kFullEntry,
                 {2, 0, 3, 0},
                 {"p", "q"},
                 {kLanding + 101, Move::ChooseProblemSet, 2},
                 "record start set=2",
                 kLanding + 480,
                 "result set=1"},
        WaitCase{"ALevelInsideTheSweepAtItsNextStep",
                 kFullEntry,
                 {2, 0, 3, 0},
                 {"p", "q"},
                 {kLanding + 101, Move::ChooseLevel, 1},
                 "menu level=medium",
                 kLanding + 104,
                 ""}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace pondwise::testing
