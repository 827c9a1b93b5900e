/*
 * Turns the stored record of one problem set into what the practice report shows.
 * LoadPracticeReport does the reading from the store and hands plain data to BuildFactGrid,
 * FactsToPractise and WithDueFacts, which work without the store. A question's text is the key
 * that joins the set's facts, the counts, the misses and the readings, so it has to be spelled
 * alike in all of them. The name functions at the end stand apart: they turn stored values into
 * shown text, for the spreadsheet export too.
 */
#include "PracticeReport.h"

#include "MenuChoices.h"
#include "ProblemSets.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pondwise {

namespace {
constexpr int kChartGames = 30;
constexpr double kHalfLifeGames = 10.0;
// A miss 100 games ago weighs a thousandth of one today: older games change nothing.
constexpr int kPractiseGames = 100;

struct FactNumbers {
    int first = 0;
    int second = 0;
    char operation = '+';
};

// Splits a question at its first sign: "12-5" gives 12, 5 and '-'. The search starts at the second
// character, so a sign in front of the first number is not taken for the operation. std::stoi
// throws where a side has no number or one too large for an int, and the question then counts as
// no fact.
std::optional<FactNumbers> ParseFact(const std::string& question) {
    const std::size_t sign = question.find_first_of("+-", 1);
    if (sign == std::string::npos) {
        return std::nullopt;
    }
    try {
        return FactNumbers{std::stoi(question.substr(0, sign)),
                           std::stoi(question.substr(sign + 1)), question[sign]};
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

// Works in two passes, because a cell's place is known only once both axes are complete. Counts
// for questions outside the set are ignored.
FactGrid BuildFactGrid(int problemSet, const std::vector<FactCounts>& counts,
                       const ProblemSetSource& problemSets) {
    FactGrid grid;
    std::vector<std::pair<FactNumbers, std::string>> facts;
    ParseProblemSet(ProblemSetTextOf(problemSet, problemSets), [&](const ProblemItem& item) {
        if (const auto numbers = ParseFact(item.question)) {
            facts.emplace_back(*numbers, item.question);
        }
        return true;
    });
    for (const auto& [numbers, question] : facts) {
        grid.operation = numbers.operation;
        grid.rows.push_back(numbers.first);
        grid.columns.push_back(numbers.second);
    }
    // Sorted and without duplicates, as the binary search below needs: 3+4, 2+4 and 3+1 give the
    // rows 2, 3 and the columns 1, 4.
    for (auto* axis : {&grid.rows, &grid.columns}) {
        std::sort(axis->begin(), axis->end());
        axis->erase(std::unique(axis->begin(), axis->end()), axis->end());
    }
    grid.cells.assign(grid.rows.size(),
                      std::vector<std::optional<FactCounts>>(grid.columns.size()));
    const auto indexOf = [](const std::vector<int>& axis, int value) {
        return static_cast<std::size_t>(std::lower_bound(axis.begin(), axis.end(), value) -
                                        axis.begin());
    };
    for (const auto& [numbers, question] : facts) {
        auto& cell =
            grid.cells[indexOf(grid.rows, numbers.first)][indexOf(grid.columns, numbers.second)];
        // A fact of the set that has no counts gets zeros, which keeps it apart from a cell that
        // holds no fact.
        cell = FactCounts{question, 0, 0, 0};
        const auto found = std::find_if(counts.begin(), counts.end(), [&](const FactCounts& c) {
            return c.question == question;
        });
        if (found != counts.end()) {
            cell = *found;
        }
    }
    return grid;
}

std::vector<std::string> FactsToPractise(const std::vector<MissedFact>& missed, std::size_t count) {
    std::map<std::string, double> weights;
    for (const MissedFact& m : missed) {
        // A miss in the latest game (0 games ago) adds 1, one 10 games ago 0.5 and one 20 games
        // ago 0.25, so a fact missed at 0 and 10 games ago weighs 1.5 and ranks above one missed
        // once just now.
        weights[m.question] += std::exp2(-m.gamesAgo / kHalfLifeGames);
    }
    std::vector<std::pair<std::string, double>> ranked(weights.begin(), weights.end());
    // Equal weights keep the order of the questions' texts, so the list does not flicker.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> facts;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) {
        facts.push_back(ranked[i].first);
    }
    return facts;
}

PracticeReport LoadPracticeReport(RecordAccess& store, int problemSet, std::int64_t startOfTodayMs,
                                  std::int64_t startOfTomorrowMs, std::int64_t nowMs,
                                  std::int64_t child, const ProblemSetSource& problemSets) {
    PracticeReport report;
    report.grid = BuildFactGrid(problemSet, store.factCounts(problemSet, child), problemSets);
    report.lastGames = store.lastGames(problemSet, kChartGames, child);
    report.toPractise = FactsToPractise(store.missedFacts(problemSet, kPractiseGames, child));
    report.today = store.totalsSince(startOfTodayMs, startOfTomorrowMs, child);
    report.anyGame = store.gameCount(child) > 0;
    // The list to practise must be filled before this, since the due facts are merged into it
    // here.
    if (child != kEveryChild) {
        report.readings = ReadFacts(store.factMeetings(child, problemSet), nowMs);
        report.knowledge = TallyKnowledge(problemSet, report.readings, problemSets);
        report.toPractise = WithDueFacts(report.toPractise, report.readings);
    }
    return report;
}

std::vector<std::string> WithDueFacts(const std::vector<std::string>& missed,
                                      const std::map<std::string, FactReading>& readings,
                                      std::size_t count) {
    std::vector<std::pair<double, std::string>> due;
    for (const auto& [question, reading] : readings) {
        // A due fact that is already among the missed ones is left out, or it could be listed
        // twice.
        if (reading.state == FactState::Due &&
            std::find(missed.begin(), missed.end(), question) == missed.end()) {
            due.emplace_back(reading.findChance, question);
        }
    }
    // The most faded first; equal chances keep the order of the questions' texts.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // With a count of 5 at most 2 places are held for due facts: five missed and three due give
    // three missed, then two due. With one due fact, four missed ones stay.
    const std::size_t places = std::min(due.size(), count / 2);
    std::vector<std::string> facts(
        missed.begin(),
        missed.begin() + static_cast<std::ptrdiff_t>(std::min(missed.size(), count - places)));
    // Bounded by `count`, not by `places`: when few facts were missed, due ones fill the gap, so
    // one missed and four due give all five.
    for (std::size_t i = 0; i < due.size() && facts.size() < count; ++i) {
        facts.push_back(due[i].second);
    }
    // Fewer due facts than places leave the rest to the missed ones.
    for (const std::string& question : missed) {
        if (facts.size() < count &&
            std::find(facts.begin(), facts.end(), question) == facts.end()) {
            facts.push_back(question);
        }
    }
    return facts;
}

std::string ProblemSetName(int problemSet, const TranslateText& toLanguage) {
    const ProblemSetChoice* choice = FindProblemSetChoice(problemSet);
    // A set that is not among the menu's choices is shown by its number.
    return choice != nullptr ? toLanguage(choice->caption) : std::to_string(problemSet);
}

std::string LevelName(int levelOffset, const TranslateText& toLanguage) {
    return toLanguage(LevelAt(levelOffset).caption);
}

std::string OutcomeName(FactOutcome outcome, const TranslateText& toLanguage) {
    switch (outcome) {
    case FactOutcome::Met:
        return toLanguage(PONDWISE_TRANSLATABLE("PracticeReport", "找到妈妈"));
    case FactOutcome::Missed:
        return toLanguage(PONDWISE_TRANSLATABLE("PracticeReport", "错过妈妈"));
    case FactOutcome::NoMotherYet:
        return toLanguage(PONDWISE_TRANSLATABLE("PracticeReport", "还没有妈妈"));
    }
    return {};
}

std::string ChildName(const std::string& stored, const TranslateText& toLanguage) {
    static constexpr TranslatableText kFirstChildsName =
        PONDWISE_TRANSLATABLE("ChildrenMenu", "小朋友");
    // The comparison is by text alone, so any child stored under exactly this name is shown
    // translated.
    return stored == kFirstChildsName.source ? toLanguage(kFirstChildsName) : stored;
}

} // namespace pondwise
