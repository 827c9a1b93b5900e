/*
 * Takes a snapshot of a record's child ids, its games as started and its count of landings, and
 * tells whether a second snapshot still holds all of a first. A snapshot is complete or not given
 * at all, as a list cut short could hide a loss or look like one. Both lists are read in ascending
 * id order, which the comparison depends on.
 */
#include "RecordContents.h"

#include "SqliteStatement.h"

#include <algorithm>
#include <sqlite3.h>

namespace pondwise {
namespace {

bool HasTable(sqlite3* db, const char* name) {
    SqliteStatement find(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    find.bind(1, std::string(name));
    return find.step() == SQLITE_ROW;
}

} // namespace

std::optional<RecordContents> ReadRecordContents(sqlite3* db) {
    RecordContents contents;
    // A record without this table is still read, with no children listed.
    if (HasTable(db, "children")) {
        SqliteStatement children(db, "SELECT id FROM children NOT INDEXED ORDER BY id");
        int step = SQLITE_ROW;
        while ((step = children.step()) == SQLITE_ROW) {
            contents.children.push_back(children.integer(0));
        }
        // The loop also ends on an error, so only SQLITE_DONE proves that the last row was
        // reached.
        if (step != SQLITE_DONE) {
            return std::nullopt;
        }
    }
    SqliteStatement games(db, "SELECT id, problem_set, level_offset, started_at FROM games NOT "
                              "INDEXED ORDER BY id");
    if (!games.ok()) {
        return std::nullopt; // no such table, or not with a record's columns
    }
    int step = SQLITE_ROW;
    while ((step = games.step()) == SQLITE_ROW) {
        contents.games.push_back(RecordContents::Game{games.integer(0), games.integer(1),
                                                      games.integer(2), games.integer(3)});
    }
    if (step != SQLITE_DONE) {
        return std::nullopt;
    }
    SqliteStatement landings(
        db, "SELECT count(*) FROM landings NOT INDEXED WHERE game_id IS NOT NULL AND "
            "question IS NOT NULL AND outcome IS NOT NULL");
    // count(*) gives one row even for an empty table, so no row means a failed read, not zero
    // landings.
    if (!landings.ok() || landings.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    contents.landings = landings.integer(0);
    return contents;
}

bool ContinuesRecord(const RecordContents& before, const RecordContents& after) {
    const bool everyChild = std::includes(after.children.begin(), after.children.end(),
                                          before.children.begin(), before.children.end());
    // Both in the order of their ids: each game of `before` is found unchanged in `after`.
    auto found = after.games.begin();
    for (const RecordContents::Game& game : before.games) {
        // Resumes at the last match, so `after` is walked once. With ids 2, 5 before and 2, 6
        // after, the search for 5 stops at 6, which differs, and the answer is false.
        found = std::find_if(found, after.games.end(),
                             [&game](const RecordContents::Game& g) { return g.id >= game.id; });
        if (found == after.games.end() || !(*found == game)) {
            return false;
        }
    }
    return everyChild && after.landings >= before.landings;
}

} // namespace pondwise
