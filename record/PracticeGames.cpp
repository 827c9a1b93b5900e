/*
 * Writes a game into the record as it is played. addGame() gives the id that the later calls need;
 * each landing then adds two rows and moves the game's score and end along, and finishGame() marks
 * the game as finished. A landing's rows and its game's update share a transaction, so they are
 * kept together or not at all.
 */
#include "PracticeStore.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace pondwise {

std::optional<std::int64_t> PracticeStore::addGame(int problemSet, int levelOffset,
                                                   std::int64_t startedAtMs, std::int64_t child) {
    if (db_ == nullptr) {
        return std::nullopt;
    }
    // A child deleted meanwhile (by another program) leaves the game to the chosen child.
    SqliteStatement insert(db_,
                           "INSERT INTO games(problem_set, level_offset, started_at, ended_at, "
                           "child_id) VALUES(?, ?, ?, ?, coalesce((SELECT id FROM children WHERE "
                           "id = ?5), (SELECT id FROM children ORDER BY chosen DESC, id LIMIT 1), "
                           "1))");
    // The end starts equal to the start, so a game left before its first landing has lasted 0 ms.
    insert.bind(1, problemSet).bind(2, levelOffset).bind(3, startedAtMs).bind(4, startedAtMs);
    insert.bind(5, child);
    if (insert.step() != SQLITE_DONE) {
        fail("cannot store a game");
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db_);
}

bool PracticeStore::addLanding(std::int64_t gameId, const std::array<LandedTadpole, 2>& tadpoles,
                               std::int32_t score, std::int64_t landedAtMs) {
    if (db_ == nullptr) {
        return false;
    }
    SqliteTransaction transaction(db_);
    if (!transaction.begun()) {
        return fail("cannot store a landing");
    }
    // The message is taken where a step fails, before the transaction's rollback replaces it.
    const auto failed = [this] { return fail("cannot store a landing"); };
    // The set and the child are copied from the game's own row, so a landing cannot disagree with
    // its game. An unknown game id selects no row, and the insert then succeeds without storing
    // anything.
    SqliteStatement insert(db_, "INSERT INTO landings(game_id, problem_set, landed_at, question, "
                                "answer, outcome, child_id) SELECT ?, problem_set, ?, ?, ?, ?, "
                                "child_id FROM games WHERE id = ?");
    if (!insert.ok()) {
        return failed();
    }
    for (const LandedTadpole& t : tadpoles) {
        insert.bind(1, gameId).bind(2, landedAtMs).bind(3, t.question).bind(4, t.answer);
        insert.bind(5, static_cast<std::int64_t>(t.outcome)).bind(6, gameId);
        if (insert.step() != SQLITE_DONE) {
            return failed();
        }
        // Tells that empty insert from a real one: each run must have added exactly one row.
        if (sqlite3_changes(db_) != 1) {
            return failWith(RecordProblem::Other,
                            "cannot store a landing: its game is not in " + file_.string());
        }
        // SQLite refuses new values for a statement that has been stepped and not reset, and the
        // second tadpole uses the same one.
        insert.reset();
    }
    // The game's score and end move along, so a game that never reaches its end still counts.
    SqliteStatement update(db_, "UPDATE games SET score = ?, ended_at = ? WHERE id = ?");
    update.bind(1, score).bind(2, landedAtMs).bind(3, gameId);
    if (update.step() != SQLITE_DONE) {
        return failed();
    }
    if (!transaction.commit()) {
        return failed();
    }
    return true;
}

bool PracticeStore::finishGame(std::int64_t gameId, std::int32_t score, std::int64_t endedAtMs) {
    if (db_ == nullptr) {
        return false;
    }
    // Score, end and mark change in one statement, so no transaction of its own is needed.
    SqliteStatement update(db_,
                           "UPDATE games SET score = ?, ended_at = ?, finished = 1 WHERE id = ?");
    update.bind(1, score).bind(2, endedAtMs).bind(3, gameId);
    if (update.step() != SQLITE_DONE) {
        return fail("cannot store a game's end");
    }
    return true;
}

} // namespace pondwise
