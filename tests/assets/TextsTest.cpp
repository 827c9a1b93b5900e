// The problem sets are read by number at the start of every game, from assets/texts as the
// rules have them compiled in.
#include "MenuChoices.h"
#include "ProblemSets.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString text(int number) {
    return QString::fromUtf8(pondwise::ProblemSetText(number));
}

TEST(ProblemSets, DemonstrationSetIsExactlyTheListedText) {
    EXPECT_EQ(text(101), QStringLiteral("1+1=2,1+2=3,1+3=4,1+4=5,1+5=6,1+6=7,1+7=8,1+8=9,1+9=10"));
}

// The operation is '+' or '-' and holds for the whole set: it both splits the items and selects
// how the result is calculated.
struct ProblemSet {
    int number;
    int items;
    const char* first;
    const char* last;
    char operation;
};

class EveryProblemSet : public ::testing::TestWithParam<ProblemSet> {};

TEST_P(EveryProblemSet, ListsTrueFactsFromFirstToLastItem) {
    const ProblemSet set = GetParam();
    const QString all = text(set.number);
    ASSERT_FALSE(all.isEmpty());
    // A comma at the end would produce an empty last item after splitting.
    EXPECT_FALSE(all.endsWith(QLatin1Char(','))) << "no comma after the last item";
    EXPECT_FALSE(all.contains(QLatin1Char(' ')) || all.contains(QLatin1Char('\n')));
    const QStringList items = all.split(QLatin1Char(','));
    // Must hold before the first and last items are taken, since an empty list has neither.
    ASSERT_EQ(items.size(), set.items);
    EXPECT_EQ(items.first(), QLatin1String(set.first));
    EXPECT_EQ(items.last(), QLatin1String(set.last));
    for (const QString& item : items) {
        const QStringList sides = item.split(QLatin1Char('='));
        ASSERT_EQ(sides.size(), 2) << item.toStdString();
        // An item with the wrong sign does not split into two operands, so the size check below
        // also guards the operation.
        const QStringList operands = sides[0].split(QLatin1Char(set.operation));
        ASSERT_EQ(operands.size(), 2) << item.toStdString();
        const int a = operands[0].toInt();
        const int b = operands[1].toInt();
        const int result = set.operation == '+' ? a + b : a - b;
        // Compared as text, so the result must also be written plainly: for 18-9 only "9" passes,
        // not "09".
        EXPECT_EQ(sides[1], QString::number(result)) << item.toStdString();
    }
    QStringList distinct = items;
    // removeDuplicates changes the list and returns how many entries it removed, hence the copy.
    // Items count as equal only if their text is the same, so 1+2 and 2+1 may both occur.
    EXPECT_EQ(distinct.removeDuplicates(), 0) << "no item twice";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EveryProblemSet,
                         ::testing::Values(ProblemSet{101, 9, "1+1=2", "1+9=10", '+'},
                                           ProblemSet{102, 45, "1+1=2", "9+1=10", '+'},
                                           ProblemSet{103, 45, "10-1=9", "2-1=1", '-'},
                                           ProblemSet{104, 36, "2+9=11", "9+9=18", '+'},
                                           ProblemSet{105, 36, "11-2=9", "18-9=9", '-'}),
                         [](const auto& test) { return std::to_string(test.param.number); });

TEST(ProblemSets, AnUnknownNumberGivesAnEmptyText) {
    using pondwise::ProblemSetResourceNumber;
    // Converts the set numbers just below the first and just above the last, so the limits follow
    // the game's own count of sets.
    for (int number : {0, -101, ProblemSetResourceNumber(0),
                       ProblemSetResourceNumber(pondwise::kProblemSetCount + 1), 204}) {
        EXPECT_TRUE(text(number).isEmpty()) << number;
    }
}

} // namespace
