// bench_drill's simulated children come from plain-text files; a file that is not wholly right
// is refused, naming the key and its line, rather than played with a guess.
#include "ChildModelFile.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

using pondwise::bench::ChildModel;
using pondwise::bench::ModelRefusal;
using pondwise::bench::ParseChildModel;

// Feeds ParseChildModel whole file texts and checks which side of its result comes back: a
// ChildModel with the values read, or a ModelRefusal with a key and a line. The texts all start
// from kGoodLines, which one test takes as it stands and the others alter. Refusal cases change a
// single line of it, so the expected line numbers depend on the order and number of its entries.
// The set count here is handed to the parser with each text and is what makes set 6 unacceptable.
constexpr int kProblemSetCount = 5;

// A file the bench takes, with the comments, blank lines and spacing a person writes.
const std::vector<std::string> kGoodLines = {
    "# a child like most",                    // 1
    "first_miss = 0.2 0.8        # per fact", // 2
    "learn=0.5 0.8",                          // 3
    "",                                       // 4
    "half_life_days = 1 5",                   // 5
    "\thalf_life_gain = 1.3   2.0",           // 6
    "mother_waits = 0.6",                     // 7
    "landings_per_game = 25",                 // 8
    "games_per_day = 2",                      // 9
    "skip_day = 0.2",                         // 10
    "games = 400",                            // 11
    "children = 200",                         // 12
    "sets = 2 4",                             // 13
};

// Ends every entry with a newline, the last one too, so entry i of the list is line i + 1 of the
// text and an empty entry becomes a blank line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(ChildModelFile, TakesAWellFormedFile) {
    const auto parsed = ParseChildModel(Joined(kGoodLines), kProblemSetCount);
    const ChildModel* model = std::get_if<ChildModel>(&parsed);
    // The streamed std::get runs only when the assertion fails, that is, when the result does hold
    // a refusal; on a good parse it would throw.
    ASSERT_NE(model, nullptr) << std::get<ModelRefusal>(parsed).describe();
    EXPECT_DOUBLE_EQ(model->firstMiss.low, 0.2);
    EXPECT_DOUBLE_EQ(model->firstMiss.high, 0.8);
    EXPECT_DOUBLE_EQ(model->learn.low, 0.5);
    EXPECT_DOUBLE_EQ(model->learn.high, 0.8);
    EXPECT_DOUBLE_EQ(model->halfLifeDays.low, 1);
    EXPECT_DOUBLE_EQ(model->halfLifeDays.high, 5);
    EXPECT_DOUBLE_EQ(model->halfLifeGain.low, 1.3);
    EXPECT_DOUBLE_EQ(model->halfLifeGain.high, 2.0);
    EXPECT_DOUBLE_EQ(model->motherWaits, 0.6);
    EXPECT_EQ(model->landingsPerGame, 25);
    EXPECT_EQ(model->gamesPerDay, 2);
    EXPECT_DOUBLE_EQ(model->skipDay, 0.2);
    EXPECT_EQ(model->games, 400);
    EXPECT_EQ(model->children, 200);
    EXPECT_EQ(model->sets, (std::vector<int>{2, 4}));
    EXPECT_EQ(model->classmates, 0) << "a child plays alone unless the file names classmates";
}

// A class beside each child is named by choice, once, as a whole number.
TEST(ChildModelFile, TakesClassmatesByChoice) {
    std::vector<std::string> lines = kGoodLines;
    lines.emplace_back("classmates = 30");
    const auto parsed = ParseChildModel(Joined(lines), kProblemSetCount);
    const ChildModel* model = std::get_if<ChildModel>(&parsed);
    ASSERT_NE(model, nullptr) << std::get<ModelRefusal>(parsed).describe();
    EXPECT_EQ(model->classmates, 30);
}

TEST(ChildModelFile, TakesWindowsLineEndsAndNoNewlineAtTheEnd) {
    std::string text;
    for (const std::string& line : kGoodLines) {
        // The separator goes before each line but the first, which leaves the last without one.
        // Testing for empty text works because the first entry is not blank; the blank fourth
        // entry still gets its line end.
        text += (text.empty() ? "" : "\r\n") + line;
    }
    const auto parsed = ParseChildModel(text, kProblemSetCount);
    const ChildModel* model = std::get_if<ChildModel>(&parsed);
    ASSERT_NE(model, nullptr) << std::get<ModelRefusal>(parsed).describe();
    // The sets stand on the last line, so this shows that a line with no newline after it is still
    // read.
    EXPECT_EQ(model->sets, (std::vector<int>{2, 4}));
}

// One row of the refusal table: a single edit to kGoodLines, and the key and line the refusal must
// then name.
struct Refused {
    const char* name;
    int line;                        // 1-based line of kGoodLines changed, one past them to add
    std::optional<std::string> text; // the line instead, or nothing to take it out
    const char* key;
    int refusedLine; // 0 when the key is missing altogether
};

// GoogleTest finds this by argument type and prints the row's name in its messages, where it would
// otherwise dump the struct's bytes.
void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.name;
}

class RefusedFile : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFile, NamesTheKeyAndItsLine) {
    const Refused& c = GetParam();
    std::vector<std::string> lines = kGoodLines;
    const auto at = lines.begin() + (c.line - 1);
    if (!c.text) {
        lines.erase(at);
    } else if (at == lines.end()) {
        lines.push_back(*c.text);
    } else {
        *at = *c.text;
    }
    const auto parsed = ParseChildModel(Joined(lines), kProblemSetCount);
    const ModelRefusal* refusal = std::get_if<ModelRefusal>(&parsed);
    // Stops here if the file was accepted, as the checks below read through the pointer.
    ASSERT_NE(refusal, nullptr) << "taken";
    EXPECT_EQ(refusal->key, c.key);
    EXPECT_EQ(refusal->line, c.refusedLine);
    const std::string said = refusal->describe();
    EXPECT_NE(said.find(c.key), std::string::npos) << said;
    // A missing key has no line to point at, so only its name is looked for. Otherwise the colon
    // closes the number, so that a longer one starting with the same digits does not match.
    if (c.refusedLine > 0) {
        EXPECT_NE(said.find("line " + std::to_string(c.refusedLine) + ":"), std::string::npos)
            << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChildModelFile, RefusedFile,
    ::testing::Values(
        Refused{"MissingKey", 11, std::nullopt, "games", 0},
        Refused{"MissingLastKey", 13, std::nullopt, "sets", 0},
        Refused{"UnknownKey", 14, "speed = 3", "speed", 14},
        Refused{"NoClassmates", 14, "classmates = 0", "classmates", 14},
        Refused{"PartOfAClassmate", 14, "classmates = 2.5", "classmates", 14},
        Refused{"MisspeltKey", 7, "mother_wait = 0.6", "mother_wait", 7},
        Refused{"KeyGivenTwice", 14, "learn = 0.4 0.5", "learn", 14},
        Refused{"LineWithoutEquals", 9, "games_per_day 2", "games_per_day", 9},
        Refused{"ChanceAboveOne", 7, "mother_waits = 1.5", "mother_waits", 7},
        Refused{"NegativeChance", 2, "first_miss = -0.1 0.8", "first_miss", 2},
        Refused{"ZeroHalfLife", 5, "half_life_days = 0 5", "half_life_days", 5},
        Refused{"GainShorteningTheHalfLife", 6, "half_life_gain = 0.5 2", "half_life_gain", 6},
        Refused{"DayAlwaysSkipped", 10, "skip_day = 1", "skip_day", 10},
        Refused{"TooFewGames", 11, "games = 39", "games", 11},
        Refused{"NoChildren", 12, "children = 0", "children", 12},
        Refused{"SetTheGameHasNot", 13, "sets = 2 6", "sets", 13},
        Refused{"SetTwice", 13, "sets = 2 2", "sets", 13},
        Refused{"NoSet", 13, "sets =", "sets", 13},
        Refused{"MalformedNumber", 3, "learn = 0.5 0.8x", "learn", 3},
        Refused{"NotANumber", 10, "skip_day = nan", "skip_day", 10},
        Refused{"FractionForAWholeNumber", 8, "landings_per_game = 25.5", "landings_per_game", 8},
        Refused{"OneNumberForARange", 5, "half_life_days = 3", "half_life_days", 5},
        Refused{"ThreeNumbersForARange", 5, "half_life_days = 1 3 5", "half_life_days", 5},
        Refused{"TwoNumbersForOne", 7, "mother_waits = 0.5 0.6", "mother_waits", 7},
        Refused{"LowAboveHigh", 2, "first_miss = 0.8 0.2", "first_miss", 2},
        Refused{"LowAboveHighBeforeAComment", 3, "learn = 0.9 0.1  # hard", "learn", 3}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
