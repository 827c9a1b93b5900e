// What a class's record reads: the server's copy of each child's games, kept and read again once
// it is old, joined with the games still waiting on this machine and the game being played.
#include "ClassRecord.h"

#include <algorithm>
#include <unordered_set>

namespace pondwise {
namespace {

using namespace std::chrono_literals;

// A copy of the server read longer ago than this is read again on the record's thread.
constexpr auto kFreshFor = 10s;

bool OfChild(const OutboxGame& game, std::int64_t child) {
    return child == kEveryChild || game.childId == child;
}

} // namespace

bool ClassRecord::readServer(std::int64_t child) {
    std::optional<std::vector<OutboxGame>> games = reader_.games(child);
    if (!games) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    serverGames_[child] = ServerGames{std::move(*games), std::chrono::steady_clock::now()};
    return true;
}

GameListReads ClassRecord::readsOf(std::int64_t child) {
    // One child's games are kept fresh by the record's thread. The whole class's (every child
    // together, for a spreadsheet) is read only when asked for: kept fresh on every machine of a
    // class, it would have each of them read the class every round.
    const bool wholeClass = child == kEveryChild;
    bool readNow = false;
    bool hurry = false;
    {
        const std::lock_guard lock(mutex_);
        const auto known = serverGames_.find(child);
        const bool stale = known != serverGames_.end() &&
                           std::chrono::steady_clock::now() - known->second.readAt > kFreshFor;
        const bool quiet = std::chrono::steady_clock::now() < quietUntil_;
        readNow = !quiet && (known == serverGames_.end() || (stale && wholeClass));
        if (!wholeClass) {
            watched_.insert(child);
            hurry = stale;
        }
    }
    if (readNow) {
        readServer(child);
    }
    if (hurry) {
        courier_.hurry();
    }

    std::vector<OutboxGame> waiting = outbox_.waiting();
    std::vector<OutboxGame> games;
    std::map<std::int64_t, std::string> names;
    {
        const std::lock_guard lock(mutex_);
        std::unordered_set<std::string> ids;
        if (const auto known = serverGames_.find(child); known != serverGames_.end()) {
            games = known->second.games;
        }
        for (const OutboxGame& game : games) {
            ids.insert(game.id);
        }
        const auto take = [&](const OutboxGame& game) {
            if (OfChild(game, child) && (game.id.empty() || ids.insert(game.id).second)) {
                games.push_back(game);
            }
        };
        for (const OutboxGame& game : sentHere_) {
            take(game);
        }
        for (const OutboxGame& game : waiting) {
            take(game);
        }
        if (running_) {
            take(*running_);
        }
        for (const Child& c : children_) {
            names.emplace(c.id, c.name);
        }
    }
    std::stable_sort(games.begin(), games.end(), [](const OutboxGame& a, const OutboxGame& b) {
        return a.startedAtMs < b.startedAtMs;
    });
    return GameListReads(std::move(games), std::move(names));
}
std::vector<FactCounts> ClassRecord::factCounts(int problemSet, std::int64_t child) {
    return readsOf(child).factCounts(problemSet, child);
}

std::vector<GameScore> ClassRecord::lastGames(int problemSet, int count, std::int64_t child) {
    return readsOf(child).lastGames(problemSet, count, child);
}

std::vector<MissedFact> ClassRecord::missedFacts(int problemSet, int games, std::int64_t child) {
    return readsOf(child).missedFacts(problemSet, games, child);
}

PlayTotals ClassRecord::totalsSince(std::int64_t sinceMs, std::int64_t untilMs,
                                    std::int64_t child) {
    return readsOf(child).totalsSince(sinceMs, untilMs, child);
}

int ClassRecord::gameCount(std::int64_t child) {
    return readsOf(child).gameCount(child);
}

std::optional<int> ClassRecord::newestGameSet(std::int64_t child) {
    return readsOf(child).newestGameSet(child);
}

std::vector<FactMeetings> ClassRecord::factMeetings(std::int64_t child, int problemSet) {
    return readsOf(child).factMeetings(child, problemSet);
}

// The class read once, as a whole, then each child's facts from it: watching every child instead
// would have each machine of the class read the whole class every round.
std::vector<std::vector<FactMeetings>> ClassRecord::othersFactMeetings(std::int64_t except,
                                                                       int problemSet) {
    const GameListReads reads = readsOf(kEveryChild);
    std::vector<std::vector<FactMeetings>> others;
    for (const Child& other : knownChildren()) {
        if (other.id != except) {
            if (std::vector<FactMeetings> facts = reads.factMeetings(other.id, problemSet);
                !facts.empty()) {
                others.push_back(std::move(facts));
            }
        }
    }
    return others;
}

void ClassRecord::forEachLanding(const std::function<void(const StoredLanding&)>& visit) {
    readsOf(kEveryChild).forEachLanding(visit);
}

} // namespace pondwise
