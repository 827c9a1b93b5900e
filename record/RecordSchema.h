#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace pondwise {

// 1: games and landings. 2: children, each game and landing belonging to one.
constexpr int kSchemaVersion = 2;

// SQLite's mark in a file's header of the program it belongs to: "Pond".
constexpr std::int32_t kRecordApplicationId = 0x506F6E64;

// Whose a database is, by its header and its tables.
enum class RecordIdentity {
    // No table yet: a record about to be made.
    Empty,
    // A practice record of this or an older version, marked or from before the mark.
    Ours,
    // Ours, or unmarked, and of a version this program does not know.
    Newer,
    // Another program's database.
    Foreign,
};

struct RecordLook {
    RecordIdentity identity = RecordIdentity::Empty;
    std::int64_t version = 0;
    // SQLITE_OK, or the code of a read that failed.
    int code = 0;
    // Damage a full check found in pages the reads above did not need.
    std::string damage;
};

// Reads a database's mark, version and tables; with `thorough`, every page too (about 0.4 s
// for 10,000 games). Writes nothing.
RecordLook LookAtRecord(sqlite3* db, bool thorough);

// SQLite's check of every page, and with `whole` of every index against its table as well:
// what it finds first goes into `look.damage`, a read that fails into `look.code`.
void CheckPages(sqlite3* db, bool whole, RecordLook& look);

struct SchemaOutcome {
    enum Result { Ready, Newer, Failed } result = Failed;
    // SQLite's code and message of the step that failed.
    int code = 0;
    std::string message;
};

// Makes the tables, brings an older record to this version and marks the file as ours, in one
// transaction that another program opening the record at the same moment waits for.
SchemaOutcome PrepareRecordSchema(sqlite3* db);

// A version-1 record that can only be read is shown as version 2 sees it, through views in the
// connection's own temporary schema: the file itself is never written.
bool ReadOlderRecordAsCurrent(sqlite3* db);

} // namespace pondwise
