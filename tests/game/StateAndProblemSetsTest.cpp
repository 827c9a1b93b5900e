/*
 * Holds the game's start state, board edges and five problem sets to written-out expectations. The
 * rule functions spell each set out as "question=answer" facts, and the parameterised test
 * compares those with both the set's text and the questions and answers the game loads from it.
 * ParseProblemSet is then tried on malformed texts, and LoaderTest plays such texts through a real
 * game by standing in for set 101. The last tests look at how questions are drawn: leftovers in
 * the arrays, coverage of a set and repeats within a pair.
 */
#include "GameFixture.h"
#include "GameTestSeam.h"
#include "ProblemSets.h"

#include <gtest/gtest.h>
#include <set>

namespace pondwise::testing {
namespace {

using StateTest = GameTest;

TEST_F(StateTest, LoadingGivesTheStartValuesAndHiddenCells) {
    const GameState& s = game.state;
    EXPECT_EQ(s.ProblemSet, 1);
    EXPECT_FALSE(s.Running);
    EXPECT_FALSE(game.ticking());
    EXPECT_TRUE(game.view.pond.Visible);
    EXPECT_EQ(game.view.scoreLabel.Caption, "0");
    EXPECT_EQ(game.phase(), Phase::BeforeFirstGame);
    for (const auto& cell : game.view.cells) {
        EXPECT_FALSE(cell.Visible);
        EXPECT_EQ(cell.Bitmap, kFrogMotherBitmap);
    }
    // Cells are numbered row by row, six to a row: x + 6 * y, so (5, 9) is 5 + 54 = 59 and (0, 1)
    // is 6.
    EXPECT_EQ(GameState::cellNumber(5, 9), 59);
    EXPECT_EQ(GameState::cellNumber(0, 1), 6);
}

TEST_F(StateTest, ReadsOutsideTheBoardFindAnEmptyCell) {
    // The full bottom row catches a read that slips into a neighbouring row: by number alone (6,
    // 8) would be 54, which is (0, 9), and (-1, 10) would be 59, which is (5, 9). Both of those
    // hold a 7, so a missing range check shows.
    SetBoard(game, {"7 7 7 7 7 7"});
    for (int y = -1; y <= 10; ++y) {
        EXPECT_TRUE(game.state.isEmpty(6, y)) << y;
        EXPECT_TRUE(game.state.isEmpty(-1, y)) << y;
    }
    for (int x = -1; x <= 6; ++x) {
        EXPECT_TRUE(game.state.isEmpty(x, 10)) << x;
    }
    // Writes outside the board are dropped. By number (6, 3) would be 24, the cell at (0, 4), and
    // (2, 10) would be 62, beyond the last cell, 59.
    game.state.setCell(6, 3, "9");
    game.state.setCell(2, 10, "9");
    EXPECT_TRUE(game.state.isEmpty(6, 3));
    EXPECT_TRUE(game.state.isEmpty(2, 10));
}

// The facts of a set written out from its rule, each as "question=answer", in order.
using Facts = std::vector<std::string>;

// The spelling matters as much as the sum: the result is compared as text with the set, so Sum(1,
// 5) has to be "1+5=6" without spaces.
std::string Sum(int a, int b) {
    return std::to_string(a) + "+" + std::to_string(b) + "=" + std::to_string(a + b);
}
std::string Difference(int m, int s) {
    return std::to_string(m) + "-" + std::to_string(s) + "=" + std::to_string(m - s);
}

Facts DemonstrationFacts() {
    Facts facts;
    for (int b = 1; b <= 9; ++b) {
        facts.push_back(Sum(1, b));
    }
    return facts;
}
Facts AdditionWithinTen() {
    Facts facts;
    for (int a = 1; a <= 9; ++a) {
        // The bound keeps the sum at ten or less: a = 1 gives nine facts and a = 9 only 9+1, so 9
        // + 8 + ... + 1 = 45 in all.
        for (int b = 1; b <= 10 - a; ++b) {
            facts.push_back(Sum(a, b));
        }
    }
    return facts;
}
Facts SubtractionWithinTen() {
    Facts facts;
    // The larger number counts down, so the set opens with 10-1 and closes with 2-1. Stopping s at
    // m - 1 keeps every difference at 1 or more.
    for (int m = 10; m >= 2; --m) {
        for (int s = 1; s <= m - 1; ++s) {
            facts.push_back(Difference(m, s));
        }
    }
    return facts;
}
Facts AdditionWithinTwenty() {
    Facts facts;
    for (int a = 2; a <= 9; ++a) {
        // Starting at 11 - a leaves only sums above ten: a = 2 gives just 2+9, a = 9 gives 9+2 to
        // 9+9, and 1 + 2 + ... + 8 = 36 in all.
        for (int b = 11 - a; b <= 9; ++b) {
            facts.push_back(Sum(a, b));
        }
    }
    return facts;
}
Facts SubtractionWithinTwenty() {
    Facts facts;
    // Here the number taken away is the outer loop, unlike in SubtractionWithinTen, and swapping
    // the loops would give the same facts in another order.
    for (int s = 2; s <= 9; ++s) {
        // The upper bound keeps the difference at nine or less: s = 2 allows only 11-2, while s =
        // 9 allows 11-9 to 18-9.
        for (int m = 11; m <= 9 + s; ++m) {
            facts.push_back(Difference(m, s));
        }
    }
    return facts;
}

// The count and the two end facts are written by hand, so that a slip in a rule's loop bounds is
// noticed before the rule is used to judge the set.
struct SetCase {
    int number;
    Facts (*rule)();
    std::size_t count;
    const char* first;
    const char* last;
};

class ProblemSetTest : public GameTest, public ::testing::WithParamInterface<SetCase> {};

// Every item, in order, is the fact its set's rule produces there: a swapped pair or one true
// fact put in place of another is a different set.
TEST_P(ProblemSetTest, EachSetIsItsRuleItemByItem) {
    const SetCase& c = GetParam();
    const Facts facts = c.rule();
    // These stop the test at once on a mismatch, because front() and back() need a list that is
    // not empty and the loop below indexes by the count.
    ASSERT_EQ(facts.size(), c.count);
    ASSERT_EQ(facts.front(), c.first);
    ASSERT_EQ(facts.back(), c.last);
    std::string text;
    for (const auto& fact : facts) {
        text += (text.empty() ? "" : ",") + fact;
    }
    EXPECT_EQ(ProblemSetText(c.number), text);

    // Texts are numbered from 101 but games start by 1 to 5, so the case for 103 starts set 3.
    Start(c.number - 100);
    const GameState& s = game.state;
    ASSERT_EQ(s.QuestionCount, static_cast<int>(c.count));
    Facts loaded;
    // Only the first count entries belong to this set; entries after them can be left from a
    // longer one.
    for (std::size_t i = 0; i < c.count; ++i) {
        loaded.push_back(s.Questions[i] + "=" + s.Answers[i]);
    }
    EXPECT_EQ(loaded, facts);
}

INSTANTIATE_TEST_SUITE_P(
    EverySet, ProblemSetTest,
    ::testing::Values(SetCase{101, DemonstrationFacts, 9, "1+1=2", "1+9=10"},
                      SetCase{102, AdditionWithinTen, 45, "1+1=2", "9+1=10"},
                      SetCase{103, SubtractionWithinTen, 45, "10-1=9", "2-1=1"},
                      SetCase{104, AdditionWithinTwenty, 36, "2+9=11", "9+9=18"},
                      SetCase{105, SubtractionWithinTwenty, 36, "11-2=9", "18-9=9"}),
    [](const auto& tc) { return "Set" + std::to_string(tc.param.number); });

TEST(ProblemSetText, DemonstrationTextIsExact) {
    EXPECT_EQ(ProblemSetText(101), "1+1=2,1+2=3,1+3=4,1+4=5,1+5=6,1+6=7,1+7=8,1+8=9,1+9=10");
    // The numbers just below and just above the five sets give an empty text rather than an error.
    EXPECT_TRUE(ProblemSetText(100).empty());
    EXPECT_TRUE(ProblemSetText(106).empty());
}

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<std::pair<std::string, std::string>> items; // question, answer
};

class ProblemSetParsing : public ::testing::TestWithParam<ParseCase> {};

// An item the board could not hold is left out; everything else keeps its place and its text.
TEST_P(ProblemSetParsing, KeepsOnlyItemsWithAQuestionAndAnAnswer) {
    const ParseCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> items;
    // The callback returns true each time, so every usable item of the text is expected to arrive,
    // in order.
    ParseProblemSet(c.text, [&](ProblemItem item) {
        items.emplace_back(std::move(item.question), std::move(item.answer));
        return true;
    });
    EXPECT_EQ(items, c.items);
    // HasUsableItem has to agree with the parser on every text, since a set is refused or started
    // according to whether it has anything to ask.
    EXPECT_EQ(HasUsableItem(c.text), !c.items.empty());
}

// Two cases are easy to misread. Only the first equals sign splits, so "1=2=3" asks "1" and is
// answered by "2=3". A carriage return goes in after the eighth character when more follow, so
// "123456789+1" becomes "12345678\r9+1", while "12345678" stays whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProblemSetParsing,
    ::testing::Values(ParseCase{"OneItem", "1+1=2", {{"1+1", "2"}}},
                      ParseCase{"NoEqualsSign", "7,1+1=2", {{"1+1", "2"}}},
                      ParseCase{"NoQuestion", "=3,1+2=3", {{"1+2", "3"}}},
                      ParseCase{"NoAnswer", "1+3=,4+4=8", {{"4+4", "8"}}},
                      ParseCase{
                          "EmptyItemsAnywhere", ",1+1=2,,1+2=3,", {{"1+1", "2"}, {"1+2", "3"}}},
                      ParseCase{"SplitAtTheFirstEqualsSign", "1=2=3", {{"1", "2=3"}}},
                      ParseCase{"LongTextsWrapAfterEight",
                                "123456789+1=1234567890,12345678=8",
                                {{"12345678\r9+1", "12345678\r90"}, {"12345678", "8"}}},
                      ParseCase{"EmptyText", "", {}}, ParseCase{"OnlyCommas", ",,,", {}},
                      ParseCase{"OnlyBrokenItems", "7,=3,4+4=,=", {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Games on texts other than the built-in ones, given to the demonstration item.
class LoaderTest : public ::testing::Test {
  protected:
    // Call this before choosing set 1: the game is handed a view of this string, not a copy of its
    // own.
    void Load(std::string text) { text_ = std::move(text); }

    VirtualPlatform platform{3};
    // Declared before the game, and so destroyed after it, because the game's text source refers
    // to it.
    std::string text_;
    // Only 101 is replaced; the other numbers still give the built-in sets, which lets a test move
    // between a broken set and a good one.
    Game game{platform, [this](int number) {
                  return number == 101 ? std::string_view(text_) : ProblemSetText(number);
              }};
};

TEST_F(LoaderTest, BrokenItemsNeverReachTheBoard) {
    // Of the five items only 1+1=2 is complete. With a single question loaded, every draw has to
    // give it, so the checks below do not depend on chance.
    Load("7,=3,1+1=2,4+4=,,");
    game.chooseProblemSet(1);
    ASSERT_TRUE(game.state.Running);
    EXPECT_EQ(game.state.QuestionCount, 1);
    EXPECT_EQ(game.view.tadpoles[0].Printed, "1+1");
    EXPECT_EQ(game.view.tadpoles[1].Printed, "1+1");
    EXPECT_EQ(game.view.preview[0].Caption, "1+1");
    EXPECT_EQ(game.state.PairAnswers[0], "2");
    EXPECT_EQ(game.state.NextAnswers[1], "2");
}

TEST_F(LoaderTest, AtMost101ItemsAreLoaded) {
    // The broken "x" comes first to show that it takes up none of the 101 places: "0+0" is still
    // question 0, "100+0" is question 100, and the items from 101 to 149 are left out.
    std::string text = "x,";
    for (int i = 0; i < 150; ++i) {
        text += std::to_string(i) + "+0=" + std::to_string(i) + ",";
    }
    Load(text);
    game.chooseProblemSet(1);
    EXPECT_EQ(game.state.QuestionCount, 101);
    EXPECT_EQ(game.state.Questions[0], "0+0");
    EXPECT_EQ(game.state.Questions[100], "100+0");
}

// Choosing a set that has nothing to ask is as if the item had not been chosen: a game that
// runs goes on under its own set, and with no game the pond stays.
TEST_F(LoaderTest, ASetWithNoUsableItemCannotBeStarted) {
    Load("7,=3,4+4=");
    game.chooseProblemSet(1);
    EXPECT_FALSE(game.state.Running);
    EXPECT_TRUE(game.view.pond.Visible);
    EXPECT_FALSE(game.ticking());
    EXPECT_EQ(game.view.StartChecked, (std::array<bool, kStartItemSlots>{}));

    // Set 2 is built in and starts normally. The board and score are then set by hand, so that a
    // restart caused by the refused choice would show as a change.
    game.chooseProblemSet(2);
    SetBoard(game, {". . 3 . . ."});
    game.state.Score = 60;
    const std::string board = BoardText(game.state);
    const auto pair = game.state.PairX;
    game.chooseProblemSet(1);
    EXPECT_TRUE(game.state.Running);
    EXPECT_EQ(game.state.ProblemSet, 2);
    EXPECT_EQ(game.state.QuestionCount, 45);
    EXPECT_EQ(game.view.StartChecked, OnlyStartItemChecked(2));
    EXPECT_EQ(BoardText(game.state), board);
    EXPECT_EQ(game.state.PairX, pair);
    EXPECT_EQ(game.state.Score, 60);
    EXPECT_TRUE(game.ticking());
}

TEST_F(StateTest, ALongerSetLeavesItsTailBehindAShorterOne) {
    Start(2);
    // Set 2 has 45 questions, so index 44 is its last. Set 4 overwrites only 0 to 35, which is why
    // QuestionCount, not the array's size, must bound the draws.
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
    // Two questions a deal make 800 draws from nine items, enough that missing one by chance is
    // out of the question.
    for (int deal = 0; deal < 400; ++deal) {
        GameTestSeam::DealPair(game);
        for (std::size_t i = 0; i < 2; ++i) {
            questions.insert(game.view.preview[i].Caption);
        }
        answers.insert(game.state.NextAnswers[0]);
        answers.insert(game.state.NextAnswers[1]);
    }
    EXPECT_EQ(questions.size(), 9u);
    EXPECT_EQ(answers, (std::set<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    for (const auto& q : questions) {
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(q.rfind("1+", 0), 0u) << q;
    }
}

// Each tadpole's question is its own draw, item r of the set for a draw of r; nothing keeps the
// two draws of a pair apart.
TEST_F(StateTest, BothTadpolesOfAPairMayCarryTheSameQuestion) {
    // The script must be in place before Start, which draws two pairs: 4 and 4 for the pair that
    // enters, then 0 and 8 for the preview. Draws count from 0, so 4 is "1+5", 0 is "1+1" and 8 is
    // "1+9".
    platform.scriptedDraws = {4, 4, 0, 8};
    Start(1);
    EXPECT_EQ(game.view.tadpoles[0].Printed, "1+5");
    EXPECT_EQ(game.view.tadpoles[1].Printed, "1+5");
    EXPECT_EQ(game.state.PairAnswers[0], "6");
    EXPECT_EQ(game.state.PairAnswers[1], "6");
    EXPECT_EQ(game.view.preview[0].Caption, "1+1");
    EXPECT_EQ(game.view.preview[1].Caption, "1+9");
    EXPECT_EQ(game.state.NextAnswers[0], "2");
    EXPECT_EQ(game.state.NextAnswers[1], "10");
}

} // namespace
} // namespace pondwise::testing
