#pragma once

#include <sqlite3.h>

namespace pondwise {

// A transaction that is rolled back however its scope is left, unless it was committed: a write
// cut short by a failed step, or by an early return, never leaves half of itself behind, nor a
// transaction open on a connection the next write shares.
class SqliteTransaction {
  public:
    enum Kind {
        // Takes the file for writing at once: a second program waits at BEGIN, within its busy
        // timeout, never half-way through its writes.
        Immediate,
        // Takes nothing until its first statement: several reads that see one moment of the file.
        Deferred,
    };

    explicit SqliteTransaction(sqlite3* db, Kind kind = Immediate)
        : db_(db), begun_(sqlite3_exec(db, kind == Immediate ? "BEGIN IMMEDIATE" : "BEGIN", nullptr,
                                       nullptr, nullptr) == SQLITE_OK) {}
    ~SqliteTransaction() {
        if (begun_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    [[nodiscard]] bool begun() const { return begun_; }
    // False when SQLite did not commit: the transaction is then rolled back at the scope's end.
    bool commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return false;
        }
        begun_ = false;
        return true;
    }

  private:
    sqlite3* db_;
    bool begun_;
};

} // namespace pondwise
