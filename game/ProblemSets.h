#pragma once

#include <string>
#include <string_view>

namespace pondwise {

// The built-in text of problem set `number` (101 to 105); empty for any other number.
std::string_view ProblemSetText(int number);

// One item of a problem set, as the game stores it.
struct ProblemItem {
    std::string question;
    std::string answer;
};

// The text with a carriage return after its eighth character when it is longer, as the
// tadpoles print it.
std::string WrapAfterEight(std::string_view text);

// Splits "q=a,q=a,..." into items and hands each to `sink`, which returns false to stop. An item
// without "=" is a question with an empty answer.
template <typename Sink> void ParseProblemSet(std::string_view text, Sink&& sink) {
    if (text.empty()) {
        return;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t equals = item.find('=');
        const std::string_view question = item.substr(0, equals);
        const std::string_view answer =
            equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
        if (!sink(ProblemItem{WrapAfterEight(question), WrapAfterEight(answer)})) {
            return;
        }
        if (comma == std::string_view::npos) {
            return;
        }
        start = comma + 1;
    }
}

} // namespace pondwise
