/*
 * Reads the record for reports, the drill and export, without changing it. With no record open,
 * each read comes back empty, zero or without a value. In the reads whose SQL tests for it, child
 * 0 stands for all children together; factMeetings() has no such case and matches the given child
 * alone. Several reads rely on the order the SQL gives the rows, so an ORDER BY and the loop below
 * it must change together.
 */
#include "PracticeStore.h"
#include "SqliteStatement.h"

#include <algorithm>

namespace pondwise {
namespace {

// A game counts for at most a day, so a clock set far ahead or back cannot make the minutes
// played absurd.
constexpr std::int64_t kLongestGameMs = 24LL * 3600 * 1000;

} // namespace

std::vector<FactCounts> PracticeStore::factCounts(int problemSet, std::int64_t child) {
    std::vector<FactCounts> counts;
    if (db_ == nullptr) {
        return counts;
    }
    // Grouped by question, so each question's counts arrive together: a record may hold any
    // number of distinct questions, and the work stays in step with the rows.
    SqliteStatement select(db_,
                           "SELECT question, outcome, count(*) FROM landings WHERE problem_set = ? "
                           "AND (?2 = 0 OR child_id = ?2) GROUP BY question, outcome ORDER BY "
                           "question");
    select.bind(1, problemSet).bind(2, child);
    while (select.step() == SQLITE_ROW) {
        std::string question = select.text(0);
        // Comparing with the last entry is enough because the rows come sorted by question. The
        // rows (3+4, Met, 5), (3+4, Missed, 2), (6+7, Met, 1) make two entries: 3+4 with 5 met and
        // 2 missed, then 6+7 with 1 met.
        if (counts.empty() || counts.back().question != question) {
            counts.push_back(FactCounts{std::move(question), 0, 0, 0});
        }
        FactCounts& fact = counts.back();
        const auto n = static_cast<int>(select.integer(2));
        // An outcome stored with any other number adds to no count, though its question still gets
        // an entry.
        switch (static_cast<FactOutcome>(select.integer(1))) {
        case FactOutcome::Met:
            fact.met += n;
            break;
        case FactOutcome::Missed:
            fact.missed += n;
            break;
        case FactOutcome::NoMotherYet:
            fact.noMotherYet += n;
            break;
        }
    }
    return counts;
}

std::vector<GameScore> PracticeStore::lastGames(int problemSet, int count, std::int64_t child) {
    std::vector<GameScore> games;
    if (db_ == nullptr) {
        return games;
    }
    // Newest goes by id, not by the start time, so a clock set back does not reorder the games.
    SqliteStatement select(db_, "SELECT id, started_at, score FROM games WHERE problem_set = ? "
                                "AND (?3 = 0 OR child_id = ?3) ORDER BY id DESC LIMIT ?2");
    select.bind(1, problemSet).bind(2, count).bind(3, child);
    while (select.step() == SQLITE_ROW) {
        games.push_back(GameScore{select.integer(0), select.integer(1),
                                  static_cast<std::int32_t>(select.integer(2))});
    }
    // Read newest first so that the limit keeps the latest games, then turned round: callers get
    // the oldest first.
    std::reverse(games.begin(), games.end());
    return games;
}

// Works in two steps: first the ids of the newest games, then the misses from the oldest of those
// onwards, each with the number of newer games since.
std::vector<MissedFact> PracticeStore::missedFacts(int problemSet, int games, std::int64_t child) {
    std::vector<MissedFact> missed;
    if (db_ == nullptr) {
        return missed;
    }
    // The newest games of the set from the newest down, so that each landing knows how long
    // ago it was.
    std::vector<std::int64_t> gameIds;
    SqliteStatement recent(
        db_, "SELECT id FROM games WHERE problem_set = ? AND (?3 = 0 OR child_id = ?3) "
             "ORDER BY id DESC LIMIT ?2");
    recent.bind(1, problemSet).bind(2, games).bind(3, child);
    while (recent.step() == SQLITE_ROW) {
        gameIds.push_back(recent.integer(0));
    }
    // Without a game there is no oldest id to start from, and back() below needs one.
    if (gameIds.empty()) {
        return missed;
    }
    SqliteStatement select(db_, "SELECT question, game_id FROM landings WHERE problem_set = ? AND "
                                "outcome = ? AND game_id >= ? AND (?4 = 0 OR child_id = ?4)");
    select.bind(1, problemSet)
        .bind(2, static_cast<std::int64_t>(FactOutcome::Missed))
        .bind(3, gameIds.back())
        .bind(4, child);
    while (select.step() == SQLITE_ROW) {
        const std::int64_t gameId = select.integer(1);
        // The ids run downwards, hence std::greater. With games 42, 37 and 30, a miss in game 37
        // is found at position 1: one newer game has been played since.
        const auto newer =
            std::lower_bound(gameIds.begin(), gameIds.end(), gameId, std::greater<>());
        missed.push_back(MissedFact{select.text(0), static_cast<int>(newer - gameIds.begin())});
    }
    return missed;
}

// The span includes sinceMs and excludes untilMs, so neighbouring spans count nothing twice. Games
// count by their start and facts by their landing: a game begun just before untilMs belongs to
// this span with its whole time, while its landings after untilMs fall in the next.
PlayTotals PracticeStore::totalsSince(std::int64_t sinceMs, std::int64_t untilMs,
                                      std::int64_t child) {
    PlayTotals totals;
    if (db_ == nullptr) {
        return totals;
    }
    // A game whose end lies before its start counts as 0 ms, and one of 30 hours as 24. The sum
    // over no games is NULL in SQL, which coalesce turns into 0.
    SqliteStatement games(db_,
                          "SELECT count(*), coalesce(sum(max(0, min(ended_at - started_at, ?))), "
                          "0) FROM games WHERE started_at >= ? AND started_at < ? AND (?4 = 0 OR "
                          "child_id = ?4)");
    games.bind(1, kLongestGameMs).bind(2, sinceMs).bind(3, untilMs).bind(4, child);
    if (games.step() == SQLITE_ROW) {
        totals.games = static_cast<int>(games.integer(0));
        totals.playedMs = games.integer(1);
    }
    SqliteStatement met(db_, "SELECT count(*) FROM landings WHERE landed_at >= ? AND landed_at < ? "
                             "AND outcome = ? AND (?4 = 0 OR child_id = ?4)");
    met.bind(1, sinceMs).bind(2, untilMs).bind(3, static_cast<std::int64_t>(FactOutcome::Met));
    met.bind(4, child);
    if (met.step() == SQLITE_ROW) {
        totals.factsMet = static_cast<int>(met.integer(0));
    }
    return totals;
}

int PracticeStore::gameCount(std::int64_t child) {
    if (db_ == nullptr) {
        return 0;
    }
    SqliteStatement select(db_, "SELECT count(*) FROM games WHERE ?1 = 0 OR child_id = ?1");
    select.bind(1, child);
    return select.step() == SQLITE_ROW ? static_cast<int>(select.integer(0)) : 0;
}

std::optional<int> PracticeStore::newestGameSet(std::int64_t child) {
    if (db_ == nullptr) {
        return std::nullopt;
    }
    SqliteStatement select(
        db_, "SELECT problem_set FROM games WHERE ?1 = 0 OR child_id = ?1 ORDER BY id "
             "DESC LIMIT 1");
    select.bind(1, child);
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return static_cast<int>(select.integer(0));
}

// Hands over one row at a time, so a long record is never held in memory whole. A landing whose
// child is gone is visited with an empty name; one whose game is gone is left out by the inner
// join. A UTF-8 character takes at most 4 bytes, so a name of over 4000 bytes has at least 1000
// characters to cut to.
void PracticeStore::forEachLanding(const std::function<void(const StoredLanding&)>& visit) {
    if (db_ == nullptr) {
        return;
    }
    // A name planted in the file may be of any length: no more of it is read than any window
    // or export shows (a name is cut to 20 characters once its controls are gone).
    SqliteStatement select(db_, "SELECT l.game_id, l.problem_set, g.level_offset, l.landed_at, "
                                "l.question, l.answer, l.outcome, CASE WHEN length(CAST(c.name AS "
                                "BLOB)) > 4000 THEN substr(c.name, 1, 1000) ELSE coalesce(c.name, "
                                "'') END FROM landings l JOIN games g ON g.id = l.game_id LEFT "
                                "JOIN children c ON c.id = g.child_id ORDER BY l.id");
    while (select.step() == SQLITE_ROW) {
        visit(StoredLanding{select.integer(0), static_cast<int>(select.integer(1)),
                            static_cast<int>(select.integer(2)), select.integer(3), select.text(4),
                            select.text(5), static_cast<FactOutcome>(select.integer(6)),
                            select.text(7)});
    }
}

std::vector<FactMeetings> PracticeStore::factMeetings(std::int64_t child, int problemSet) {
    std::vector<FactMeetings> facts;
    if (db_ == nullptr) {
        return facts;
    }
    // Landings with no mother yet are left out, being neither a success nor a miss. Ordering by id
    // within a question gives the oldest first that the result promises, whatever the clock did.
    SqliteStatement select(db_,
                           "SELECT question, landed_at, outcome FROM landings WHERE child_id = "
                           "?1 AND problem_set = ?2 AND outcome IN (?3, ?4) ORDER BY "
                           "question, id");
    select.bind(1, child).bind(2, problemSet);
    select.bind(3, static_cast<std::int64_t>(FactOutcome::Met))
        .bind(4, static_cast<std::int64_t>(FactOutcome::Missed));
    while (select.step() == SQLITE_ROW) {
        std::string question = select.text(0);
        if (facts.empty() || facts.back().question != question) {
            facts.push_back(FactMeetings{std::move(question), {}});
        }
        facts.back().oldestFirst.push_back(
            {select.integer(1), static_cast<FactOutcome>(select.integer(2)) == FactOutcome::Met});
    }
    return facts;
}

} // namespace pondwise
