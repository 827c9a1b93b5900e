/*
 * Looks up built-in problem texts and helps ParseProblemSet, whose item filter also decides
 * whether a set is playable.
 */
#include "ProblemSets.h"

#include "ProblemSetTexts.h"

namespace pondwise {

std::string_view ProblemSetText(int number) {
    for (const auto& [n, text] : kProblemSetTexts) {
        if (n == number) {
            return text;
        }
    }
    return {};
}

// Only one break is made: "12345+678" becomes "12345+67", a return, then "8".
std::string WrapAfterEight(std::string_view text) {
    constexpr std::size_t kLineLength = 8;
    std::string wrapped(text.substr(0, kLineLength));
    if (text.size() > kLineLength) {
        wrapped += '\r';
        wrapped += text.substr(kLineLength);
    }
    return wrapped;
}

bool HasUsableItem(std::string_view text) {
    bool found = false;
    ParseProblemSet(text, [&](const ProblemItem&) {
        found = true;
        // One usable item settles it, so parsing stops here.
        return false;
    });
    return found;
}

} // namespace pondwise
