/*
 * Turns the text of a score into a 32-bit whole number, or into nothing. ParseScore eats the text
 * from the front: blanks, sign, whole digits, point, fraction digits; whatever is then left over
 * makes it fail. The pieces are views into the caller's text, and RoundsUp judges the fraction by
 * its digits, so a long fraction loses no precision.
 */
#include "ScoreText.h"

#include <limits>

namespace pondwise {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view TakeDigits(std::string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && IsDigit(text[count])) {
        ++count;
    }
    const std::string_view digits = text.substr(0, count);
    text.remove_prefix(count);
    return digits;
}

// Whether the fraction rounds the whole part away from zero: above a half always, exactly a
// half only when the whole part is odd.
bool RoundsUp(std::string_view fraction, bool wholeIsOdd) {
    if (fraction.empty() || fraction[0] < '5') {
        return false;
    }
    if (fraction[0] > '5') {
        return true;
    }
    for (const char digit : fraction.substr(1)) {
        if (digit != '0') {
            return true;
        }
    }
    return wholeIsOdd;
}

} // namespace

std::optional<std::int32_t> ParseScore(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string_view whole = TakeDigits(text);
    std::string_view fraction;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        fraction = TakeDigits(text);
    }
    // One side of the point may be empty: "5." and ".5" pass, "." alone does not.
    if (!text.empty() || (whole.empty() && fraction.empty())) {
        return std::nullopt;
    }

    // Leading zeros go before the length check, so "000000000042" is 42; "0" becomes empty and
    // sums to 0.
    while (!whole.empty() && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    // Eleven digits already exceed every 32-bit number, so the sum below cannot overflow.
    if (whole.size() > 10) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const char digit : whole) {
        magnitude = magnitude * 10 + (digit - '0');
    }
    // The sign comes after the rounding, so both signs round alike: "2.5" gives 2, "-3.5" gives
    // -4.
    if (RoundsUp(fraction, magnitude % 2 == 1)) {
        ++magnitude;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Rounding can leave the range: "2147483647.5" becomes 2147483648 and gives nothing, while
    // "-2147483648.5" stays at the lowest number.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace pondwise
