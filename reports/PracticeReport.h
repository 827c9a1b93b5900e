#pragma once

#include "FactKnowledge.h"
#include "ProblemSets.h"
#include "RecordAccess.h"
#include "Translatable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// The facts of one set as a table: rows by the first number (the first addend or the
// minuend), columns by the second; a cell without a fact of the set is empty.
struct FactGrid {
    char operation = '+';
    std::vector<int> rows;
    std::vector<int> columns;
    // cells[row][column]
    std::vector<std::vector<std::optional<FactCounts>>> cells;
};

// The set's items come from `problemSets`, the source the game plays them from.
FactGrid BuildFactGrid(int problemSet, const std::vector<FactCounts>& counts,
                       const ProblemSetSource& problemSets = ProblemSetText);

// The facts most often missed, a miss weighing half as much ten games later; at most `count`.
std::vector<std::string> FactsToPractise(const std::vector<MissedFact>& missed,
                                         std::size_t count = 5);
// The facts most needing practice: those missed lately (`missed`, most needing first) and those
// due for review, the most faded first, which take up to half the places.
std::vector<std::string> WithDueFacts(const std::vector<std::string>& missed,
                                      const std::map<std::string, FactReading>& readings,
                                      std::size_t count = 5);

// Everything the report shows for one set.
struct PracticeReport {
    FactGrid grid;
    std::vector<GameScore> lastGames; // oldest first, at most 30
    std::vector<std::string> toPractise;
    PlayTotals today;
    bool anyGame = false;
    // Of the child asked about, as the memory model reads the record now; nothing for every
    // child together.
    KnowledgeTally knowledge;
    std::map<std::string, FactReading> readings;
};

// Today is from `startOfTodayMs` up to before `startOfTomorrowMs`; the facts are read as they
// stand at `nowMs`. The grid and the knowledge tally both read the set from `problemSets`, the
// source the game plays it from.
PracticeReport LoadPracticeReport(RecordAccess& store, int problemSet, std::int64_t startOfTodayMs,
                                  std::int64_t startOfTomorrowMs, std::int64_t nowMs,
                                  std::int64_t child = kEveryChild,
                                  const ProblemSetSource& problemSets = ProblemSetText);

// Names the report and the spreadsheet show, through `toLanguage`.
std::string ProblemSetName(int problemSet, const TranslateText& toLanguage = UntranslatedText);
std::string OutcomeName(FactOutcome outcome, const TranslateText& toLanguage = UntranslatedText);
std::string LevelName(int levelOffset, const TranslateText& toLanguage = UntranslatedText);
// A child's name as stored; the name a first run gives its one child is shown in the language
// shown, until a parent renames it.
std::string ChildName(const std::string& stored,
                      const TranslateText& toLanguage = UntranslatedText);

} // namespace pondwise
