#pragma once

#include "GameOutbox.h"
#include "RecordAccess.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// A record's games held in memory, read as the home record's file is read: a class's server's
// games together with this machine's games not sent yet. The games come oldest first (the order
// the home record keeps by its numbering); a game's number in the reads is its place in that
// order, from 1.
class GameListReads {
  public:
    GameListReads(std::vector<OutboxGame> oldestFirst, std::map<std::int64_t, std::string> names);

    [[nodiscard]] std::vector<FactCounts> factCounts(int problemSet, std::int64_t child) const;
    [[nodiscard]] std::vector<GameScore> lastGames(int problemSet, int count,
                                                   std::int64_t child) const;
    [[nodiscard]] std::vector<MissedFact> missedFacts(int problemSet, int games,
                                                      std::int64_t child) const;
    [[nodiscard]] PlayTotals totalsSince(std::int64_t sinceMs, std::int64_t untilMs,
                                         std::int64_t child) const;
    [[nodiscard]] int gameCount(std::int64_t child) const;
    [[nodiscard]] std::optional<int> newestGameSet(std::int64_t child) const;
    [[nodiscard]] std::vector<FactMeetings> factMeetings(std::int64_t child, int problemSet) const;
    void forEachLanding(const std::function<void(const StoredLanding&)>& visit) const;

    [[nodiscard]] const std::vector<OutboxGame>& games() const { return games_; }

  private:
    // The places of the set's games of the child (every child for kEveryChild), newest first.
    [[nodiscard]] std::vector<std::size_t> newestOfSet(int problemSet, std::int64_t child,
                                                       int count) const;

    std::vector<OutboxGame> games_;
    std::map<std::int64_t, std::string> names_;
};

} // namespace pondwise
