#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pondwise {

// Entries in a list, and lines in a file as the game writes it.
inline constexpr int kListLength = 10;

// One leaderboard, best entry first. Names are UTF-8.
struct ListEntries {
    std::array<std::string, kListLength> ListNames{};
    std::array<std::int32_t, kListLength> ListScores{};

    bool operator==(const ListEntries&) const = default;
};

// The bytes of a leaderboard file holding `entries`: GBK, one "name,score" line each, CR LF.
// A character of a name that GBK or a line cannot hold (CR) is written as "?".
std::string FormatListFile(const ListEntries& entries);

} // namespace pondwise
