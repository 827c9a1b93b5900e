#include "CsvExport.h"
#include "MenuChoices.h"
#include "PracticeReport.h"
#include "PracticeStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace pondwise {
namespace {

// Addition by first and second addend, subtraction by minuend and subtrahend, every fact of the
// set in its own cell and no cell for a fact the set does not have.
TEST(ReportModelTest, TheGridHasACellForEachFactOfTheSet) {
    struct Case {
        int set;
        char operation;
        std::vector<int> rows, columns;
        int facts;
        std::string corner; // row 0, column 0
    };
    for (const Case& c :
         {Case{1, '+', {1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, "1+1"},
          Case{2, '+', {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 45, "1+1"},
          Case{3, '-', {2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 45, "2-1"},
          Case{4, '+', {2, 3, 4, 5, 6, 7, 8, 9}, {2, 3, 4, 5, 6, 7, 8, 9}, 36, ""},
          Case{5, '-', {11, 12, 13, 14, 15, 16, 17, 18}, {2, 3, 4, 5, 6, 7, 8, 9}, 36, "11-2"}}) {
        const FactGrid grid = BuildFactGrid(c.set, {FactCounts{"2+9", 4, 1, 0}});
        EXPECT_EQ(grid.operation, c.operation) << c.set;
        EXPECT_EQ(grid.rows, c.rows) << c.set;
        EXPECT_EQ(grid.columns, c.columns) << c.set;
        int facts = 0;
        for (std::size_t r = 0; r < grid.rows.size(); ++r) {
            for (std::size_t col = 0; col < grid.columns.size(); ++col) {
                if (const auto& cell = grid.cells[r][col]) {
                    ++facts;
                    EXPECT_EQ(cell->question, std::to_string(grid.rows[r]) + c.operation +
                                                  std::to_string(grid.columns[col]));
                }
            }
        }
        EXPECT_EQ(facts, c.facts) << c.set;
        EXPECT_EQ(grid.cells[0][0] ? grid.cells[0][0]->question : "", c.corner) << c.set;
    }
    // The counts land on their own fact.
    const FactGrid set4 = BuildFactGrid(4, {FactCounts{"2+9", 4, 1, 0}});
    ASSERT_TRUE(set4.cells[0][7].has_value());
    EXPECT_EQ(set4.cells[0][7]->met, 4);
    EXPECT_EQ(set4.cells[0][7]->missed, 1);
}

// The report shows the facts of the sets the game plays, wherever their texts come from.
TEST(ReportModelTest, TheGridFollowsTheGamesOwnProblemSets) {
    const ProblemSetSource own = [](int number) -> std::string_view {
        return number == 102 ? "3+4=7,5+4=9" : ProblemSetText(number);
    };
    const FactGrid grid = BuildFactGrid(2, {FactCounts{"5+4", 2, 0, 0}}, own);
    EXPECT_EQ(grid.rows, (std::vector<int>{3, 5}));
    EXPECT_EQ(grid.columns, (std::vector<int>{4}));
    ASSERT_TRUE(grid.cells[1][0].has_value());
    EXPECT_EQ(grid.cells[1][0]->met, 2);
}

// "已掌握 x / y" sits under the grid and counts its facts: on the game's own sets, the tally
// reads the same set as the grid and agrees with it fact by fact.
TEST(ReportModelTest, TheKnowledgeTallyCountsTheFactsTheGridShows) {
    struct Case {
        int set;
        std::string text;
        std::vector<std::string> known;  // found on five days running, the last today
        std::vector<std::string> missed; // missed today
    };
    const std::vector<Case> cases{
        {1, "2+2=4,3+5=8", {"2+2"}, {}},
        {2, "3+4=7,5+4=9,3+4=7", {"5+4"}, {"3+4"}}, // an item twice is one fact
        {3, "9-2=7,8-3=5,7-7=0", {}, {"8-3"}},
        {4, "2+9=11", {"2+9"}, {}},
        {5, "12-3=9,15-6=9,18-9=9,11-2=9", {"12-3", "18-9"}, {"15-6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set) + ": " + c.text);
        const ProblemSetSource own = [&c](int number) -> std::string_view {
            return number == ProblemSetResourceNumber(c.set) ? std::string_view(c.text)
                                                             : ProblemSetText(number);
        };
        TempFolder folder;
        PracticeStore store(folder.path() / "practice.sqlite3");
        ASSERT_TRUE(store.open()) << store.problem();
        const auto game = store.addGame(c.set, 0, 0, kFirstChild);
        ASSERT_TRUE(game);
        constexpr std::int64_t kDay = 24LL * 3600 * 1000;
        constexpr std::int64_t kNow = 400 * kDay;
        const auto land = [&](const std::string& question, FactOutcome outcome, std::int64_t at) {
            // Its partner found no mother, which is no meeting: it changes neither view.
            ASSERT_TRUE(store.addLanding(*game,
                                         {LandedTadpole{question, "?", outcome},
                                          LandedTadpole{question, "?", FactOutcome::NoMotherYet}},
                                         0, at));
        };
        for (const std::string& question : c.known) {
            for (int daysAgo = 4; daysAgo >= 0; --daysAgo) {
                land(question, FactOutcome::Met, kNow - daysAgo * kDay);
            }
        }
        for (const std::string& question : c.missed) {
            land(question, FactOutcome::Missed, kNow);
        }

        const PracticeReport report =
            LoadPracticeReport(store, c.set, 0, INT64_MAX, kNow, kFirstChild, own);
        // What the grid shows of each of its facts: their states counted cell by cell.
        KnowledgeTally shown;
        for (const auto& row : report.grid.cells) {
            for (const auto& cell : row) {
                if (!cell) {
                    continue;
                }
                const auto reading = report.readings.find(cell->question);
                switch (reading == report.readings.end() ? FactState::NotYetSeen
                                                         : reading->second.state) {
                case FactState::Known:
                    ++shown.known;
                    break;
                case FactState::Due:
                    ++shown.due;
                    break;
                case FactState::Weak:
                    ++shown.weak;
                    break;
                case FactState::NotYetSeen:
                    ++shown.notYetSeen;
                    break;
                }
            }
        }
        ASSERT_GT(shown.facts(), 0);
        EXPECT_EQ(report.knowledge.facts(), shown.facts());
        EXPECT_EQ(report.knowledge.known, shown.known);
        EXPECT_EQ(report.knowledge.due, shown.due);
        EXPECT_EQ(report.knowledge.weak, shown.weak);
        EXPECT_EQ(report.knowledge.notYetSeen, shown.notYetSeen);
        // The record's facts read as intended, so that the agreement above is not all zeros.
        EXPECT_EQ(report.knowledge.known, static_cast<int>(c.known.size()));
        EXPECT_EQ(report.knowledge.weak, static_cast<int>(c.missed.size()));
    }
}

// A fact missed often long ago ranks below one missed a few times lately.
TEST(ReportModelTest, FactsToPractiseWeighRecentGamesMore) {
    std::vector<MissedFact> missed;
    for (int i = 0; i < 6; ++i) {
        missed.push_back({"7+8", 40 + i}); // six misses forty games ago
    }
    for (int i = 0; i < 3; ++i) {
        missed.push_back({"6+9", i}); // three in the last games
    }
    missed.push_back({"9+9", 0});
    missed.push_back({"5+6", 1});
    missed.push_back({"4+7", 2});
    missed.push_back({"2+9", 3});
    EXPECT_EQ(FactsToPractise(missed),
              (std::vector<std::string>{"6+9", "9+9", "5+6", "4+7", "2+9"}));
    EXPECT_EQ(FactsToPractise(missed, 7).back(), "7+8");
    EXPECT_TRUE(FactsToPractise({}).empty());
}

TEST(ReportModelTest, CsvFieldsAreQuotedAsASpreadsheetExpects) {
    EXPECT_EQ(CsvField("10-1"), "10-1");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("12345678\r9"), "\"12345678\r9\"");
    EXPECT_EQ(CsvField(""), "");
}

TEST(ReportModelTest, TheCsvHoldsEveryLandingUnderAHeader) {
    TempFolder folder;
    PracticeStore store(folder.path() / "practice.sqlite3");
    ASSERT_TRUE(store.open()) << store.problem();
    const auto game = store.addGame(3, 3000, 0);
    ASSERT_TRUE(game);
    ASSERT_TRUE(store.addLanding(*game,
                                 {LandedTadpole{"10-1", "9", FactOutcome::Met},
                                  LandedTadpole{"x,\"y\"", "1", FactOutcome::NoMotherYet}},
                                 30, 0));
    const std::string time = "1970-01-01 00:00:00";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(LandingsCsv(store), "\xEF\xBB\xBF"
                                  "局,题组,级别,时间,题目,答案,结果,孩子\r\n"
                                  "1,10以内减法,中," +
                                      time +
                                      ",10-1,9,找到妈妈,小朋友\r\n"
                                      "1,10以内减法,中," +
                                      time + ",\"x,\"\"y\"\"\",1,还没有妈妈,小朋友\r\n");
}

// Reads CSV as a spreadsheet does (RFC 4180): rows of cells, quotes doubled inside quoted cells.
std::vector<std::vector<std::string>> ReadCsv(std::string_view csv) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            rows.back().back() += c;
        }
    }
    if (rows.back() == std::vector<std::string>(1)) {
        rows.pop_back();
    }
    return rows;
}

// A question or answer that a spreadsheet would run as a formula is written as text behind an
// apostrophe, also when blanks a reader cannot see come first or the sign is one of its other
// forms, and no NUL byte reaches the file; read back, every row keeps its eight cells.
TEST(ReportModelTest, TheCsvNeverHandsASpreadsheetAFormula) {
    struct Case {
        std::string stored;
        std::string cell; // as a CSV reader gives it back
    };
    const std::vector<Case> cases{
        {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"\tabc", "'\tabc"},
        {std::string("1\0+2", 4), "1+2"},
        {std::string("\0=1", 3), "'=1"},
        // Blanks before the sign: spaces, a line feed, no-break, em and ideographic spaces, a
        // byte-order mark, a zero-width space.
        {"  =1+1", "'  =1+1"},
        {"\n=1+1", "'\n=1+1"},
        {"\u00A0=1+1", "'\u00A0=1+1"},
        {"\u2003\u3000+1", "'\u2003\u3000+1"},
        {"\uFEFF=1+1", "'\uFEFF=1+1"},
        {"\u200B@SUM(A1)", "'\u200B@SUM(A1)"},
        {" \u00A0 \uFEFF-2", "' \u00A0 \uFEFF-2"},
        // The signs' other forms: full-width, the minus sign, small, raised and lowered.
        {"\uFF1D1+1", "'\uFF1D1+1"},
        {"\uFF0B1", "'\uFF0B1"},
        {"\uFF0D1", "'\uFF0D1"},
        {"\uFF20SUM(A1)", "'\uFF20SUM(A1)"},
        {"\u22122", "'\u22122"},
        {"\u00A0\u22122", "'\u00A0\u22122"},
        {"\uFE66cmd", "'\uFE66cmd"},
        {"\uFE631", "'\uFE631"},
        {"\u207A1", "'\u207A1"},
        {"\u208B1", "'\u208B1"},
        // Questions and answers as the sets have them, and signs that do not come first.
        {"3+4", "3+4"},
        {"7-2", "7-2"},
        {"10", "10"},
        {"a=b", "a=b"},
        {" 7-2", " 7-2"},
        {"\u00A0abc", "\u00A0abc"},
        {"1\uFF0B1", "1\uFF0B1"},
        {"\u5B89\u5B89=1", "\u5B89\u5B89=1"},
        {"   ", "   "},
        {"\uFEFF", "\uFEFF"},
        // Bytes that are no UTF-8 are no sign either.
        {"\xC0\xBDx", "\xC0\xBDx"},
    };
    TempFolder folder;
    PracticeStore store(folder.path() / "practice.sqlite3");
    ASSERT_TRUE(store.open()) << store.problem();
    const auto game = store.addGame(2, 0, 0);
    ASSERT_TRUE(game);
    for (const Case& c : cases) {
        ASSERT_TRUE(store.addLanding(*game,
                                     {LandedTadpole{c.stored, c.stored, FactOutcome::Met},
                                      LandedTadpole{"1+1", "2", FactOutcome::Met}},
                                     0, 0));
    }
    const std::string csv = LandingsCsv(store);
    EXPECT_EQ(csv.find('\0'), std::string::npos);
    const auto rows = ReadCsv(std::string_view(csv).substr(3)); // after the byte-order mark
    ASSERT_EQ(rows.size(), 1 + 2 * cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& row = rows[1 + 2 * i];
        ASSERT_EQ(row.size(), 8U) << i;
        EXPECT_EQ(row[4], cases[i].cell) << "question " << i;
        EXPECT_EQ(row[5], cases[i].cell) << "answer " << i;
    }
}

} // namespace
} // namespace pondwise
