#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace pondwise {

// The built-in text of the problem set under resource number `number` (see
// ProblemSetResourceNumber); empty for any other number.
std::string_view ProblemSetText(int number);

// Where a game finds the text of a problem set by its number: the built-in texts unless a
// caller hands in others.
using ProblemSetSource = std::function<std::string_view(int number)>;

// One item of a problem set, as the game stores it.
struct ProblemItem {
    std::string question;
    std::string answer;
};

// The text with a carriage return after its eighth character when it is longer, as the
// tadpoles print it.
std::string WrapAfterEight(std::string_view text);

// Splits "q=a,q=a,..." into items at every comma and each item at its first "=", and hands
// each usable item to `sink`, which returns false to stop. An item without "=", or with nothing
// before or after it, is skipped: its tadpole would settle as a cell with no answer, which the
// board takes for an empty cell.
template <typename Sink> void ParseProblemSet(std::string_view text, Sink&& sink) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        start = comma + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == item.size()) {
            continue;
        }
        if (!sink(ProblemItem{WrapAfterEight(item.substr(0, equals)),
                              WrapAfterEight(item.substr(equals + 1))})) {
            return;
        }
    }
}

// Only a set with at least one usable item can be played: every tadpole needs a question.
bool HasUsableItem(std::string_view text);

} // namespace pondwise
