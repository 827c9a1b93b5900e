/*
 * Turns the text of a child's description into a ChildModel, or refuses it at the first fault with
 * the key, the line and a reason. ParseChildModel takes one line at a time, finds the key's rule
 * in kRules and has ValuesFor check the count, form and bounds of the values. What passes is kept
 * by key until the text ends. Only when every required key is there does ModelOf fill the model,
 * so it reads the values without checking again. A new key needs both a rule and a line in
 * ModelOf.
 */
#include "ChildModelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

namespace pondwise::bench {

namespace {

enum class Shape {
    Range,     // two numbers, low and high
    Number,    // one number
    Whole,     // one whole number
    WholeList, // one or more whole numbers, each once
};

// Both bounds are inclusive and hold for each value of the line by itself.
struct KeyRule {
    std::string_view key;
    Shape shape;
    double lowest;
    double highest; // for `sets`, the Start items the game has instead
    bool optional = false;
};

// The bounds keep the simulation meaningful: chances are chances; a half-life is never zero; a
// meeting never shortens what the child keeps; a game of 10 s landings ends before the next one
// starts an hour later, and the last game of a day starts by 23:00; a child who skips every day
// would never play.
constexpr KeyRule kRules[] = {
    {"first_miss", Shape::Range, 0, 1},
    {"learn", Shape::Range, 0, 1},
    {"half_life_days", Shape::Range, 0.001, 10000},
    {"half_life_gain", Shape::Range, 1, 10},
    {"mother_waits", Shape::Number, 0, 1},
    {"landings_per_game", Shape::Whole, 1, 360},
    {"games_per_day", Shape::Whole, 1, 8},
    {"skip_day", Shape::Number, 0, 0.99},
    {"games", Shape::Whole, kFewestGames, 100000},
    {"children", Shape::Whole, 1, 100000},
    {"sets", Shape::WholeList, 1, 0},
    {"classmates", Shape::Whole, 1, 200, true},
};

// What one accepted line gave; its line number serves the message when the key comes again. Whole
// numbers are kept as doubles too, which hold every int exactly.
struct GivenKey {
    int line = 0;
    std::vector<double> values;
};

// The result is a view into the caller's text. Counting the carriage return as blank lets files
// with Windows line ends parse.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(kBlank);
    // For a blank text, substr from npos would throw.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    constexpr std::string_view kBlank = " \t\r\f\v";
    std::size_t at = text.find_first_not_of(kBlank);
    while (at != std::string_view::npos) {
        // The last word has no blank after it, so the search gives npos and min brings that back
        // to the text's end.
        const std::size_t end = std::min(text.find_first_of(kBlank, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = text.find_first_not_of(kBlank, end);
    }
    return words;
}

// The whole word must be used up: "3x" is refused, and so is "2.5" where a whole number is due. A
// number too large for its type is refused as well.
std::optional<double> NumberIn(std::string_view word, bool whole) {
    const char* end = word.data() + word.size();
    if (whole) {
        int value = 0;
        const auto [stop, error] = std::from_chars(word.data(), end, value);
        if (error != std::errc{} || stop != end) {
            return std::nullopt;
        }
        return value;
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // from_chars takes "inf" and "nan" too, which no key can mean.
    if (error != std::errc{} || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Stream formatting leaves out trailing zeros, so a bound reads 0.001, where std::to_string would
// give 0.001000.
std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The values of one line for `rule`, or why they do not do.
std::variant<std::vector<double>, std::string> ValuesFor(const KeyRule& rule,
                                                         std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    const bool whole = rule.shape == Shape::Whole || rule.shape == Shape::WholeList;
    // The count is settled before any value is read; the low and high comparison below and ModelOf
    // index into the values on the strength of it.
    switch (rule.shape) {
    case Shape::Range:
        if (words.size() != 2) {
            return std::string("needs two numbers, low and high");
        }
        break;
    case Shape::Number:
    case Shape::Whole:
        if (words.size() != 1) {
            return std::string(whole ? "needs one whole number" : "needs one number");
        }
        break;
    case Shape::WholeList:
        if (words.empty()) {
            return std::string("needs one or more whole numbers");
        }
        break;
    }
    std::vector<double> values;
    for (const std::string_view word : words) {
        const std::optional<double> value = NumberIn(word, whole);
        if (!value) {
            return "'" + std::string(word) + "' is not " + (whole ? "a whole number" : "a number");
        }
        if (*value < rule.lowest || *value > rule.highest) {
            return std::string(word) + " is outside " + Shown(rule.lowest) + " to " +
                   Shown(rule.highest);
        }
        // Exact comparison is sound here because list values were parsed as ints.
        if (rule.shape == Shape::WholeList &&
            std::find(values.begin(), values.end(), *value) != values.end()) {
            return std::string(word) + " is named twice";
        }
        values.push_back(*value);
    }
    // Equal ends pass, which pins the value: "learn = 0.5 0.5".
    if (rule.shape == Shape::Range && values[0] > values[1]) {
        return "low " + Shown(values[0]) + " is above high " + Shown(values[1]);
    }
    return values;
}

// Needs every required key in the map, since at() throws for a missing one.
ChildModel ModelOf(const std::map<std::string_view, GivenKey>& given) {
    const auto range = [&](std::string_view key) {
        const std::vector<double>& v = given.at(key).values;
        return ValueRange{v[0], v[1]};
    };
    const auto number = [&](std::string_view key) { return given.at(key).values[0]; };
    const auto whole = [&](std::string_view key) { return static_cast<int>(number(key)); };
    ChildModel model;
    model.firstMiss = range("first_miss");
    model.learn = range("learn");
    model.halfLifeDays = range("half_life_days");
    model.halfLifeGain = range("half_life_gain");
    model.motherWaits = number("mother_waits");
    model.landingsPerGame = whole("landings_per_game");
    model.gamesPerDay = whole("games_per_day");
    model.skipDay = number("skip_day");
    model.games = whole("games");
    model.children = whole("children");
    for (const double set : given.at("sets").values) {
        model.sets.push_back(static_cast<int>(set));
    }
    // Without the key, the model keeps its default of 0, no classmates.
    if (given.contains("classmates")) {
        model.classmates = whole("classmates");
    }
    return model;
}

} // namespace

std::string ModelRefusal::describe() const {
    // Lines count from 1, so 0 is free to mean that the key never appeared.
    if (line == 0) {
        return "missing key " + key;
    }
    return "line " + std::to_string(line) + ": " + key + ": " + reason;
}

std::variant<ChildModel, ModelRefusal> ParseChildModel(std::string_view text, int problemSetCount) {
    std::map<std::string_view, GivenKey> given;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // Steps over the newline; after a last line without one, start lies past the end and the
        // loop stops.
        start = end + 1;
        ++lineNumber;
        // The comment goes first, so an '=' inside it is not taken for the key's.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            // The trimmed line is not empty, so there is a first word: "learn 0.5 0.8" is refused
            // under the key "learn".
            const std::vector<std::string_view> words = Words(line);
            return ModelRefusal{std::string(words.front()), lineNumber, "no '=' after the key"};
        }
        // Only the first '=' divides the line; a later one stays among the values and fails there.
        const std::string_view key = Trimmed(line.substr(0, equals));
        const auto rule = std::find_if(std::begin(kRules), std::end(kRules),
                                       [&](const KeyRule& r) { return r.key == key; });
        if (rule == std::end(kRules)) {
            return ModelRefusal{std::string(key), lineNumber,
                                key.empty() ? "no key before '='" : "unknown key"};
        }
        // Comes before the values are checked, so a repeated key is reported as repeated even if
        // its values are bad too.
        if (const auto earlier = given.find(rule->key); earlier != given.end()) {
            return ModelRefusal{std::string(key), lineNumber,
                                "given again (first on line " +
                                    std::to_string(earlier->second.line) + ")"};
        }
        // A copy, because the table is constant and the highest set depends on the caller. With a
        // problemSetCount of 5, "sets = 2 9" gives "9 is outside 1 to 5".
        KeyRule bounded = *rule;
        if (bounded.shape == Shape::WholeList) {
            bounded.highest = problemSetCount;
        }
        auto values = ValuesFor(bounded, line.substr(equals + 1));
        if (const std::string* reason = std::get_if<std::string>(&values)) {
            return ModelRefusal{std::string(key), lineNumber, *reason};
        }
        given[rule->key] = GivenKey{lineNumber, std::get<std::vector<double>>(std::move(values))};
    }
    // Missing keys are looked for in the table's order, so an empty text is refused for
    // first_miss.
    for (const KeyRule& rule : kRules) {
        if (!rule.optional && !given.contains(rule.key)) {
            return ModelRefusal{std::string(rule.key), 0, "missing"};
        }
    }
    return ModelOf(given);
}

} // namespace pondwise::bench
