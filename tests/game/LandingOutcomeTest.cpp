#include "GameFixture.h"
#include "ObserverLog.h"

#include <gtest/gtest.h>

namespace pondwise::testing {
namespace {

struct OutcomeCase {
    const char* name;
    std::vector<std::string> before; // bottom rows
    std::array<int, 4> pair;         // x0, y0, x1, y1
    std::array<const char*, 2> questions;
    std::array<const char*, 2> answers;
    std::array<FactOutcome, 2> outcomes;
    std::int32_t reportedScore; // after the landing's own meetings, before a cascade
};

class LandingOutcomeTest : public GameTest, public ::testing::WithParamInterface<OutcomeCase> {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        game.setLandingObserver(&log);
    }
    ObserverLog log;
};

// What the landing showed about each tadpole's fact is read from the board before the landing
// and from the landing's own meetings; it is told before the first pause, so a cascade that
// follows cannot change it.
TEST_P(LandingOutcomeTest, EachTadpoleIsToldAsMetMissedOrWithoutAMother) {
    const OutcomeCase& c = GetParam();
    Start(2);
    SetBoard(game, c.before);
    game.state.PairQuestions = {c.questions[0], c.questions[1]};
    std::vector<std::string> calls;
    platform.onCall = [&](const std::string& call) { calls.push_back(call); };
    log.onEvent = [&](const std::string& line) { calls.push_back(line.substr(0, 6)); };
    Land(c.pair[0], c.pair[1], c.answers[0], c.pair[2], c.pair[3], c.answers[1]);

    ASSERT_EQ(log.landings.size(), 1U);
    for (std::size_t i = 0; i < 2; ++i) {
        const LandedTadpole& t = log.landings[0][i];
        EXPECT_EQ(t.question, c.questions[i]) << "tadpole " << i;
        EXPECT_EQ(t.answer, c.answers[i]) << "tadpole " << i;
        EXPECT_EQ(ObserverLog::OutcomeName(t.outcome), ObserverLog::OutcomeName(c.outcomes[i]))
            << "tadpole " << i;
    }
    EXPECT_EQ(log.lines.back().substr(log.lines.back().rfind(' ') + 1),
              std::to_string(c.reportedScore));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "landed") << "told before any sound or pause";
}

constexpr auto kMet = FactOutcome::Met;
constexpr auto kMissed = FactOutcome::Missed;
constexpr auto kNone = FactOutcome::NoMotherYet;

INSTANTIATE_TEST_SUITE_P(
    Boards, LandingOutcomeTest,
    ::testing::Values(
        // The left tadpole lands beside its mother; the right one has none anywhere.
        OutcomeCase{"MetAndNoMotherYet",
                    {". . 5 . . ."},
                    {3, 9, 4, 9},
                    {"2+3", "1+6"},
                    {"5", "7"},
                    {kMet, kNone},
                    30},
        // A mother with the same answer waits in the far corner: the tadpole passed it by.
        OutcomeCase{"MotherElsewhereIsMissed",
                    {"5 . . . . ."},
                    {3, 9, 4, 9},
                    {"4+1", "3+4"},
                    {"5", "7"},
                    {kMissed, kNone},
                    0},
        // A mother only at a corner does not meet: still missed.
        OutcomeCase{"MotherAtACornerIsMissed",
                    {". . 5 . . .", ". . . . . ."},
                    {3, 9, 4, 9},
                    {"1+4", "2+5"},
                    {"5", "7"},
                    {kMissed, kNone},
                    0},
        OutcomeCase{"EmptyBoardHasNoMothers",
                    {". . . . . ."},
                    {2, 9, 3, 9},
                    {"1+4", "3+4"},
                    {"5", "7"},
                    {kNone, kNone},
                    0},
        OutcomeCase{"BothTadpolesMeetTheirMothers",
                    {". . 5 . . 7"},
                    {3, 9, 4, 9},
                    {"2+3", "3+4"},
                    {"5", "7"},
                    {kMet, kMet},
                    80},
        // The lower tadpole meets; its column sinks and brings the upper one beside a mother
        // that was there all along. That later meeting is the cascade's, so it was missed.
        OutcomeCase{"CascadeAfterTheLandingDoesNotCount",
                    {". . . . . .", "4 . 2 . . ."},
                    {1, 8, 1, 9},
                    {"1+1", "1+3"},
                    {"2", "4"},
                    {kMissed, kMet},
                    30},
        // Two tadpoles with the same question always meet each other.
        OutcomeCase{"EqualQuestionsInOnePairMeetEachOther",
                    {". . . . . ."},
                    {2, 9, 3, 9},
                    {"1+4", "1+4"},
                    {"5", "5"},
                    {kMet, kMet},
                    30},
        // Equal questions beside a mother of theirs: both met, none missed.
        OutcomeCase{"EqualQuestionsBesideTheirMother",
                    {"5 . . . . ."},
                    {1, 9, 2, 9},
                    {"2+3", "2+3"},
                    {"5", "5"},
                    {kMet, kMet},
                    80}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Without an observer nothing is asked of the board and nothing is told; with one, the game's
// start and end reach it with the set, the level and the final score.
TEST_F(GameTest, AnObserverHearsTheGamesStartAndEnd) {
    ObserverLog log;
    game.setLandingObserver(&log);
    game.chooseLevel(1);
    Start(3);
    SetBoard(game, {"9 . 9 . . ."});
    game.state.setCell(2, 0, "1");
    Tick();
    ASSERT_FALSE(game.state.Running);
    ASSERT_EQ(log.lines.size(), 2U);
    EXPECT_EQ(log.lines[0], "start 3 3000");
    EXPECT_EQ(log.lines[1], "finish 0");
}

} // namespace
} // namespace pondwise::testing
