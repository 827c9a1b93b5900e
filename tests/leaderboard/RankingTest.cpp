// Ranking: where the score of the game just ended enters a list that is never re-sorted.
#include "CaseName.h"
#include "Leaderboard.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A row's `scores` fill the list from the top, and `newPos` is the index expected from Rank,
// counted from 0, with -1 when the score does not enter.
struct RankCase {
    const char* why;
    std::vector<std::int32_t> scores;
    std::int32_t newScore;
    int newPos;
};

// GoogleTest finds this through argument-dependent lookup and prints a failing case by its reason
// instead of dumping its bytes.
void PrintTo(const RankCase& c, std::ostream* out) {
    *out << c.why;
}

class RankingTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankingTest, FindsTheFirstEntryFromTheTopWithALowerScore) {
    const RankCase& c = GetParam();
    pondwise::Leaderboard list;
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
        list.Entries.ListScores[i] = c.scores[i];
    }
    // No row expects 4, so a Rank that left NewPos untouched would fail in every case, including
    // those that expect -1.
    list.NewPos = 4;
    list.Rank(c.newScore);
    EXPECT_EQ(list.NewPos, c.newPos) << c.why;
}

// The first lower entry from the top decides: 400 passes 500, 400 and 400 and stops at 300, index
// 3. In the out-of-order list 20 already beats the 10 at index 0, so the 50 below is not looked
// at.
INSTANTIATE_TEST_SUITE_P(
    Lists, RankingTest,
    ::testing::Values(
        RankCase{"a tie goes below the equal entries",
                 {500, 400, 400, 300, 200, 100, 90, 80, 70, 60},
                 400,
                 3},
        RankCase{"above all", {500, 400, 400, 300, 200, 100, 90, 80, 70, 60}, 501, 0},
        RankCase{"just above the tenth", {500, 400, 400, 300, 200, 100, 90, 80, 70, 60}, 61, 9},
        RankCase{"equal to the tenth does not enter",
                 {500, 400, 400, 300, 200, 100, 90, 80, 70, 60},
                 60,
                 -1},
        RankCase{"below the tenth", {500, 400, 400, 300, 200, 100, 90, 80, 70, 60}, 5, -1},
        RankCase{"0 does not beat a fresh list", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, -1},
        RankCase{"compared as signed numbers", {-5, -5, -5, -5, -5, -5, -5, -5, -5, -5}, -1, 0},
        RankCase{"scores beyond 16 bits", {70000, 40000, 0, 0, 0, 0, 0, 0, 0, 0}, 50000, 1},
        RankCase{"an out-of-order list is not re-sorted", {10, 50, 5, 0, 0, 0, 0, 0, 0, 0}, 20, 0},
        RankCase{"the smallest score never enters",
                 {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
                  -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
                  -2147483647 - 1, -2147483647 - 1},
                 -2147483647 - 1,
                 -1}),
    NameByWhy());

} // namespace
