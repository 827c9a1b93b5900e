#include "GameFixture.h"
#include "ProblemSets.h"

#include <gtest/gtest.h>
#include <set>

namespace pondwise::testing {
namespace {

using StateTest = GameTest;

TEST_F(StateTest, LoadingGivesTheStartValuesAndTheCellGrid) {
    const GameState& s = game.state;
    EXPECT_EQ(s.AppFolder, "/pond/");
    EXPECT_TRUE(s.CanFall);
    EXPECT_EQ(s.ProblemSet, 1);
    EXPECT_FALSE(s.Running);
    EXPECT_FALSE(game.view.Timer1.Enabled);
    EXPECT_TRUE(game.view.Picbg.Visible);
    EXPECT_EQ(game.view.Label1.Caption, "0");
    // Cell 6 is (0, 1), cell 11 is (5, 1), cell 59 is (5, 9).
    const std::vector<std::tuple<int, int, int>> places{
        {0, 0, 40}, {6, 0, 86}, {11, 355, 86}, {59, 355, 454}};
    for (const auto& [n, left, top] : places) {
        const auto& cell = game.view.PicRes[static_cast<std::size_t>(n)];
        EXPECT_EQ(cell.Left, left) << "cell " << n;
        EXPECT_EQ(cell.Top, top) << "cell " << n;
        EXPECT_FALSE(cell.Visible);
        EXPECT_EQ(cell.Bitmap, kFrogMotherBitmap);
    }
    EXPECT_EQ(GameState::cellNumber(5, 9), 59);
    EXPECT_EQ(GameState::cellNumber(0, 1), 6);
}

TEST_F(StateTest, ReadsOutsideTheBoardFindAnEmptyCell) {
    SetBoard(game, {"7 7 7 7 7 7"});
    for (int y = -1; y <= 10; ++y) {
        EXPECT_TRUE(game.state.isEmpty(6, y)) << y;
        EXPECT_TRUE(game.state.isEmpty(-1, y)) << y;
    }
    for (int x = -1; x <= 6; ++x) {
        EXPECT_TRUE(game.state.isEmpty(x, 10)) << x;
    }
    game.state.setCell(6, 3, "9");
    game.state.setCell(2, 10, "9");
    EXPECT_TRUE(game.state.isEmpty(6, 3));
    EXPECT_TRUE(game.state.isEmpty(2, 10));
}

struct SetCase {
    int number;
    int count;
    const char* firstQuestion;
    const char* firstAnswer;
    const char* lastQuestion;
    const char* lastAnswer;
};

class ProblemSetTest : public GameTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ProblemSetTest, StartingLoadsTheSetOfTheChosenItem) {
    const SetCase& c = GetParam();
    Start(c.number - 100);
    const GameState& s = game.state;
    ASSERT_EQ(s.QuestionCount, c.count);
    EXPECT_EQ(s.Questions[0], c.firstQuestion);
    EXPECT_EQ(s.Answers[0], c.firstAnswer);
    EXPECT_EQ(s.Questions[static_cast<std::size_t>(c.count - 1)], c.lastQuestion);
    EXPECT_EQ(s.Answers[static_cast<std::size_t>(c.count - 1)], c.lastAnswer);
    // Every item is a true fact within its set's range.
    for (int i = 0; i < s.QuestionCount; ++i) {
        const std::string& q = s.Questions[static_cast<std::size_t>(i)];
        const auto op = q.find_first_of("+-");
        ASSERT_NE(op, std::string::npos) << q;
        const int a = std::stoi(q.substr(0, op));
        const int b = std::stoi(q.substr(op + 1));
        const int v = q[op] == '+' ? a + b : a - b;
        EXPECT_EQ(s.Answers[static_cast<std::size_t>(i)], std::to_string(v)) << q;
        EXPECT_LE(std::max(a, v), c.number <= 103 ? 10 : 18) << q;
    }
}

INSTANTIATE_TEST_SUITE_P(EverySet, ProblemSetTest,
                         ::testing::Values(SetCase{101, 9, "1+1", "2", "1+9", "10"},
                                           SetCase{102, 45, "1+1", "2", "9+1", "10"},
                                           SetCase{103, 45, "10-1", "9", "2-1", "1"},
                                           SetCase{104, 36, "2+9", "11", "9+9", "18"},
                                           SetCase{105, 36, "11-2", "9", "18-9", "9"}),
                         [](const auto& tc) { return "Set" + std::to_string(tc.param.number); });

TEST(ProblemSetText, DemonstrationTextIsExact) {
    EXPECT_EQ(ProblemSetText(101), "1+1=2,1+2=3,1+3=4,1+4=5,1+5=6,1+6=7,1+7=8,1+8=9,1+9=10");
    EXPECT_TRUE(ProblemSetText(100).empty());
    EXPECT_TRUE(ProblemSetText(106).empty());
}

TEST(ProblemSetParsing, LongTextsWrapAfterEightAndOddItemsStayHarmless) {
    std::vector<ProblemItem> items;
    ParseProblemSet("123456789+1=1234567890,7,=3,,4+4=8", [&](ProblemItem item) {
        items.push_back(std::move(item));
        return true;
    });
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].question, "12345678\r9+1");
    EXPECT_EQ(items[0].answer, "12345678\r90");
    EXPECT_EQ(items[1].question, "7");
    EXPECT_EQ(items[1].answer, "");
    EXPECT_EQ(items[2].question, "");
    EXPECT_EQ(items[2].answer, "3");
    EXPECT_EQ(items[3].question, "");
    EXPECT_EQ(items[4].answer, "8");
    EXPECT_EQ(WrapAfterEight("12345678"), "12345678");
}

TEST_F(StateTest, ALongerSetLeavesItsTailBehindAShorterOne) {
    Start(2);
    const std::string tail = game.state.Questions[44];
    Start(4);
    EXPECT_EQ(game.state.QuestionCount, 36);
    EXPECT_EQ(game.state.Questions[44], tail);
    EXPECT_EQ(game.state.Questions[35], "9+9");
}

TEST_F(StateTest, DrawsCoverTheWholeDemonstrationSetAndNothingElse) {
    Start(1);
    std::set<std::string> questions;
    std::set<std::string> answers;
    for (int deal = 0; deal < 400; ++deal) {
        game.DealPair();
        for (std::size_t i = 0; i < 2; ++i) {
            questions.insert(game.view.LabBp[i].Caption);
        }
        answers.insert(game.state.NextAnswer0);
        answers.insert(game.state.NextAnswer1);
    }
    EXPECT_EQ(questions.size(), 9u);
    EXPECT_EQ(answers, (std::set<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    for (const auto& q : questions) {
        EXPECT_EQ(q.rfind("1+", 0), 0u) << q;
    }
}

} // namespace
} // namespace pondwise::testing
