/*
 * Keeps the table of children: who they are, which one plays and whether each has the weak-facts
 * drill on. The single-statement changes go through change(), while deleting a child takes several
 * statements and so runs in a transaction. The mark of the chosen child is moved by updating the
 * whole table at once, so that one child holds it afterwards.
 */
#include "PracticeStore.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace pondwise {

std::vector<Child> PracticeStore::children() {
    std::vector<Child> found;
    if (db_ == nullptr) {
        return found;
    }
    SqliteStatement select(db_, "SELECT id, name, weak_drill FROM children ORDER BY id");
    while (select.step() == SQLITE_ROW) {
        found.push_back(Child{select.integer(0), select.text(1), select.integer(2) != 0});
    }
    return found;
}

std::optional<Child> PracticeStore::chosenChild() {
    if (db_ == nullptr) {
        return std::nullopt;
    }
    // Should no child be marked (a record put together by hand), the first one plays.
    SqliteStatement select(db_,
                           "SELECT id, name, weak_drill FROM children ORDER BY chosen DESC, id "
                           "LIMIT 1");
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Child{select.integer(0), select.text(1), select.integer(2) != 0};
}

bool PracticeStore::change(const char* sql, const std::function<void(SqliteStatement&)>& bind,
                           const std::string& what) {
    if (db_ == nullptr) {
        return false;
    }
    // No value means the statement failed and the problem is noted; zero means it ran but matched
    // no row, which returns false with no problem noted.
    const std::optional<int> changed = ChangeRows(db_, sql, bind);
    if (!changed) {
        return fail(what);
    }
    return *changed > 0;
}

// With children 1, 2 and 3, choosing 2 sets the marks to 0, 1, 0. Choosing 9 matches no row, so
// the old mark stays and the result is false.
bool PracticeStore::chooseChild(std::int64_t child) {
    return change(
        "UPDATE children SET chosen = (id = ?1) WHERE EXISTS (SELECT 1 FROM children "
        "WHERE id = ?1)",
        [child](SqliteStatement& s) { s.bind(1, child); }, "cannot choose a child");
}

std::optional<std::int64_t> PracticeStore::addChild(const std::string& name) {
    if (!change(
            "INSERT INTO children(name) VALUES(?)",
            [&name](SqliteStatement& s) { s.bind(1, name); }, "cannot add a child")) {
        return std::nullopt;
    }
    // SQLite keeps this number for each connection, so a child added by another program cannot be
    // mistaken for this one.
    return sqlite3_last_insert_rowid(db_);
}

bool PracticeStore::renameChild(std::int64_t child, const std::string& name) {
    return change(
        "UPDATE children SET name = ? WHERE id = ?",
        [&](SqliteStatement& s) { s.bind(1, name).bind(2, child); }, "cannot rename a child");
}

bool PracticeStore::setWeakDrill(std::int64_t child, bool on) {
    return change(
        "UPDATE children SET weak_drill = ? WHERE id = ?",
        [&](SqliteStatement& s) { s.bind(1, on ? 1 : 0).bind(2, child); },
        "cannot keep the weak-facts switch");
}

bool PracticeStore::deleteChild(std::int64_t child) {
    if (db_ == nullptr) {
        return false;
    }
    SqliteTransaction transaction(db_);
    if (!transaction.begun()) {
        return fail("cannot delete a child");
    }
    const auto bindChild = [child](SqliteStatement& s) { s.bind(1, child); };
    // Once a step fails, the later ones are skipped and the commit is not reached.
    bool done = false;
    {
        // The last child is never deleted: every game belongs to someone.
        SqliteStatement others(db_, "SELECT count(*) FROM children WHERE id <> ?");
        others.bind(1, child);
        done = others.step() == SQLITE_ROW && others.integer(0) > 0;
    }
    // Landings go before their games and games before their child, so no step leaves rows pointing
    // at something already deleted. A child without games passes too: only a failed statement
    // counts, not zero rows.
    for (const char* sql :
         {"DELETE FROM landings WHERE child_id = ?", "DELETE FROM games WHERE child_id = ?",
          "DELETE FROM children WHERE id = ?"}) {
        done = done && ChangeRows(db_, sql, bindChild).has_value();
    }
    if (done) {
        // The chosen child deleted, the first one left plays on.
        SqliteStatement chosen(db_,
                               "UPDATE children SET chosen = (id = (SELECT id FROM children ORDER "
                               "BY chosen DESC, id LIMIT 1))");
        done = chosen.step() == SQLITE_DONE;
    }
    return done && transaction.commit();
}

} // namespace pondwise
