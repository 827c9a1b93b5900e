#pragma once

#include "LandingObserver.h"
#include "MemoryModel.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pondwise {

// How often one fact of a set has met, been missed or found no mother.
struct FactCounts {
    std::string question;
    int met = 0;
    int missed = 0;
    int noMotherYet = 0;
};

struct GameScore {
    std::int64_t gameId = 0;
    std::int64_t startedAtMs = 0;
    std::int32_t score = 0;
};

// One missed landing with the number of games of its set played since (0: the newest game).
struct MissedFact {
    std::string question;
    int gamesAgo = 0;
};

struct PlayTotals {
    int games = 0;
    std::int64_t playedMs = 0;
    int factsMet = 0;
};

// A child who plays, with the record of their own games.
struct Child {
    std::int64_t id = 0;
    std::string name;
    // Whether the game brings back the facts this child misses ("多练薄弱题").
    bool weakDrill = false;
};

// Reads given this child count every child's games.
constexpr std::int64_t kEveryChild = 0;
// The first child, to whom the games of a record older than children belong.
constexpr std::int64_t kFirstChild = 1;

struct StoredLanding {
    std::int64_t gameId = 0;
    int problemSet = 0;
    int levelOffset = 0;
    std::int64_t landedAtMs = 0;
    std::string question;
    std::string answer;
    FactOutcome outcome = FactOutcome::NoMotherYet;
    std::string child;
};

// What the game, the drill, the children's menu and the report ask of a practice record,
// whatever keeps it: a SQLite file at home, or a school's server. Times are milliseconds since
// 1970 (UTC).
class RecordAccess {
  public:
    virtual ~RecordAccess() = default;

    // Writes; each returns false when the write did not happen.
    // A child unknown to the record (0 among them) gives the game to the chosen child.
    virtual std::optional<std::int64_t> addGame(int problemSet, int levelOffset,
                                                std::int64_t startedAtMs,
                                                std::int64_t child = kFirstChild) = 0;
    virtual bool addLanding(std::int64_t gameId, const std::array<LandedTadpole, 2>& tadpoles,
                            std::int32_t score, std::int64_t landedAtMs) = 0;
    virtual bool finishGame(std::int64_t gameId, std::int32_t score, std::int64_t endedAtMs) = 0;

    // The children, in the order they were added. A record has at least one, the first named
    // "小朋友" until renamed.
    [[nodiscard]] virtual std::vector<Child> children() = 0;
    // The child now playing, remembered between runs.
    [[nodiscard]] virtual std::optional<Child> chosenChild() = 0;
    virtual bool chooseChild(std::int64_t child) = 0;
    virtual std::optional<std::int64_t> addChild(const std::string& name) = 0;
    virtual bool renameChild(std::int64_t child, const std::string& name) = 0;
    virtual bool setWeakDrill(std::int64_t child, bool on) = 0;
    // Whether children may be added, renamed and deleted here; a class's children are kept by
    // their teacher, and a machine of the class only picks among them.
    [[nodiscard]] virtual bool canChangeChildren() const { return true; }
    // Deletes the child with all their games and landings; the last child is never deleted.
    // When the chosen child goes, the first child left is chosen.
    virtual bool deleteChild(std::int64_t child) = 0;

    // Reads, of one child or of every child; an unreadable file gives nothing.
    [[nodiscard]] virtual std::vector<FactCounts> factCounts(int problemSet,
                                                             std::int64_t child = kEveryChild) = 0;
    // The newest `count` games of the set, oldest first.
    [[nodiscard]] virtual std::vector<GameScore> lastGames(int problemSet, int count,
                                                           std::int64_t child = kEveryChild) = 0;
    // The misses of the newest `games` games of the set.
    [[nodiscard]] virtual std::vector<MissedFact> missedFacts(int problemSet, int games,
                                                              std::int64_t child = kEveryChild) = 0;
    // Games started from `sinceMs` up to before `untilMs`, each counted for at most a day.
    [[nodiscard]] virtual PlayTotals totalsSince(std::int64_t sinceMs,
                                                 std::int64_t untilMs = INT64_MAX,
                                                 std::int64_t child = kEveryChild) = 0;
    [[nodiscard]] virtual int gameCount(std::int64_t child = kEveryChild) = 0;
    // The problem set of the game stored last, if any.
    [[nodiscard]] virtual std::optional<int> newestGameSet(std::int64_t child = kEveryChild) = 0;
    // Every meeting of each fact of the set the child has met, oldest first, by question.
    [[nodiscard]] virtual std::vector<FactMeetings> factMeetings(std::int64_t child,
                                                                 int problemSet) = 0;
    // Every meeting of each fact of the set, oldest first, of each child but `except` who has met
    // one: what the other children of the record are like. A class's record reads its whole class
    // at once, when asked, rather than keeping every child fresh.
    [[nodiscard]] virtual std::vector<std::vector<FactMeetings>>
    othersFactMeetings(std::int64_t except, int problemSet) {
        std::vector<std::vector<FactMeetings>> others;
        for (const Child& other : children()) {
            if (other.id != except) {
                if (std::vector<FactMeetings> facts = factMeetings(other.id, problemSet);
                    !facts.empty()) {
                    others.push_back(std::move(facts));
                }
            }
        }
        return others;
    }
    // Every landing of every child in the order it was stored.
    virtual void forEachLanding(const std::function<void(const StoredLanding&)>& visit) = 0;
};

} // namespace pondwise
