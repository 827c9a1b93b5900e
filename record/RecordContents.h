#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct sqlite3;

namespace pondwise {

// What of a record must never be lost by a log replayed into it: its children, and each game as
// it was started. A game's end and score, and its landings, are added later, so they may grow.
struct RecordContents {
    struct Game {
        std::int64_t id = 0;
        std::int64_t problemSet = 0;
        std::int64_t levelOffset = 0;
        std::int64_t startedAt = 0;
        bool operator==(const Game&) const = default;
    };
    std::vector<std::int64_t> children;
    std::vector<Game> games;
    std::int64_t landings = 0;
};

// Read with full scans, so that a damaged index is never what decides; nothing when a read
// fails or the tables are not a record's (another program's `games`).
std::optional<RecordContents> ReadRecordContents(sqlite3* db);

// Whether `after` holds everything `before` does: every child, every game as it was started,
// and no fewer landings.
bool ContinuesRecord(const RecordContents& before, const RecordContents& after);

} // namespace pondwise
