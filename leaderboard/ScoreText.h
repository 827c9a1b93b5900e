#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pondwise {

// The score part of a leaderboard line: blanks around it are ignored; an optional sign,
// digits, and an optional fraction that rounds to the nearest whole number, a half to the
// even one. Nothing when the text is no such number or lies outside the 32-bit range.
std::optional<std::int32_t> ParseScore(std::string_view text);

} // namespace pondwise
