#include "RecordRecovery.h"

#include "RecordBackups.h"
#include "RecordGuard.h"
#include "RecordSchema.h"
#include "SqliteOpening.h"
#include "SqliteStatement.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace pondwise {
namespace {

// After a read that failed, how many times a scan jumps further ahead (1, 2, 4, ... rows past
// the last good one) to reach the pages after the damage.
constexpr int kJumpsPastDamage = 48;

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<std::string> Columns(sqlite3* db, const char* table) {
    std::vector<std::string> names;
    SqliteStatement columns(db, "SELECT name FROM pragma_table_info(?1)");
    columns.bind(1, std::string(table));
    while (columns.step() == SQLITE_ROW) {
        names.push_back(columns.text(0));
    }
    return names;
}

// The columns of `table` in both the new record and the damaged one, as "a, b, c", and how
// many.
std::pair<std::string, int> SharedColumns(sqlite3* to, sqlite3* from, const char* table) {
    const std::vector<std::string> there = Columns(from, table);
    std::string shared;
    int count = 0;
    for (const std::string& name : Columns(to, table)) {
        if (std::find(there.begin(), there.end(), name) != there.end()) {
            shared += (count++ == 0 ? "" : ", ") + name;
        }
    }
    return {shared, count};
}

struct Scan {
    // Every row was read, to the table's end, with no failure on the way.
    bool whole = false;
    // Rows read, those at or below `after` too.
    int read = 0;
};

// Copies into `to` the rows of `table` that a full scan of the damaged file open as `from`
// gives, in the order of their ids, those with an id above `after` only; a damaged page is
// stepped over by seeking past it. The two are apart so that a read that fails never touches
// what is being written. Every game id met (`gameColumn` of each row: of a game, or of a
// landing) goes into temp.known.
Scan CopyRows(sqlite3* to, sqlite3* from, const char* table, std::int64_t after,
              const char* gameColumn) {
    Scan scan;
    const auto [columns, count] = SharedColumns(to, from, table);
    if (count == 0) {
        return scan;
    }
    const std::string read =
        "SELECT rowid, " + std::string(gameColumn != nullptr ? gameColumn : "NULL") + ", " +
        columns + " FROM " + table + " NOT INDEXED WHERE rowid > ?1 ORDER BY rowid";
    SqliteStatement rows(from, read.c_str());
    std::string placeholders = "?";
    for (int i = 1; i < count; ++i) {
        placeholders += ", ?";
    }
    SqliteStatement insert(to, ("INSERT OR REPLACE INTO " + std::string(table) + "(" + columns +
                                ") VALUES(" + placeholders + ")")
                                   .c_str());
    SqliteStatement known(to, "INSERT OR IGNORE INTO temp.known(id) VALUES(?1)");
    if (!rows.ok() || !insert.ok() || !known.ok()) {
        return scan;
    }
    std::int64_t last = 0;
    std::int64_t jump = 1;
    int jumps = 0;
    rows.bind(1, std::int64_t{0});
    for (;;) {
        const int step = rows.step();
        if (step == SQLITE_ROW) {
            last = rows.integer(0);
            jump = 1;
            ++scan.read;
            if (gameColumn != nullptr) {
                known.bind(1, rows.integer(1));
                known.step();
                known.reset();
            }
            if (last > after) {
                for (int i = 0; i < count; ++i) {
                    sqlite3_bind_value(insert.handle(), i + 1,
                                       sqlite3_column_value(rows.handle(), i + 2));
                }
                insert.step();
                insert.reset();
            }
            continue;
        }
        if (step == SQLITE_DONE && jumps == 0) {
            scan.whole = true;
            break;
        }
        if (step == SQLITE_DONE || ++jumps > kJumpsPastDamage) {
            break; // nothing readable past the damage
        }
        rows.reset();
        rows.bind(1, last + jump);
        jump *= 2;
    }
    return scan;
}

// The new record's rows made to fit together: landings of a game that was not read go, a game
// of a child that was not read gets that child back, and one child is chosen. `startedEmpty`:
// the record began with nothing but the first child a new record has, which goes when the
// damaged one's children were read without it.
void Reconnect(sqlite3* db, bool startedEmpty) {
    if (startedEmpty) {
        Exec(db, "DELETE FROM children WHERE id = 1 AND name = '小朋友' AND NOT EXISTS (SELECT 1 "
                 "FROM games WHERE child_id = 1) AND (SELECT count(*) FROM children) > 1");
    }
    Exec(db, "DELETE FROM landings WHERE game_id NOT IN (SELECT id FROM games)");
    Exec(db, "INSERT OR IGNORE INTO children(id, name) SELECT DISTINCT child_id, '小朋友 ' || "
             "child_id FROM games WHERE child_id NOT IN (SELECT id FROM children)");
    Exec(db, "UPDATE children SET chosen = (id = (SELECT id FROM children ORDER BY chosen DESC, "
             "id LIMIT 1))");
}

int Count(sqlite3* db, const char* sql) {
    SqliteStatement count(db, sql);
    return count.step() == SQLITE_ROW ? static_cast<int>(count.integer(0)) : 0;
}

// A connection that only reads the file as it is on disk; null when it cannot be opened.
sqlite3* OpenToRead(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(UnchangingFileUri(file).c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// The new record, its tables made, or null.
sqlite3* OpenToBuild(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // Nobody else has it open: it waits for no other program's write.
    if (OpenToWrite(file, 0, db) != SQLITE_OK ||
        PrepareRecordSchema(db).result != SchemaOutcome::Ready ||
        !Exec(db, "CREATE TEMP TABLE known(id INTEGER PRIMARY KEY)")) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// Copies what can be read of every table, those games and landings above the ids given only;
// whether every table read to its end.
bool CopyReadable(sqlite3* to, sqlite3* from, std::int64_t gamesAfter, std::int64_t landingsAfter,
                  Recovery& recovery) {
    if (from == nullptr) {
        return false;
    }
    Exec(to, "BEGIN");
    const Scan children = CopyRows(to, from, "children", 0, nullptr);
    const Scan games = CopyRows(to, from, "games", gamesAfter, "id");
    const Scan landings = CopyRows(to, from, "landings", landingsAfter, "game_id");
    Reconnect(to, gamesAfter == 0);
    Exec(to, "COMMIT");
    recovery.rowsRead = children.read + games.read + landings.read;
    // An older record has no children table: that is no damage.
    const bool childrenWhole = children.whole || children.read == 0;
    return childrenWhole && games.whole && landings.whole && games.read + landings.read > 0;
}

} // namespace

Recovery RecoverRecord(const std::filesystem::path& damaged, const std::filesystem::path& record,
                       bool rowsAreOurs) {
    Recovery recovery;
    const std::filesystem::path building = WithSuffix(record, ".recovering");
    std::error_code ignored;
    const auto removeBuilding = [&building, &ignored] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            std::filesystem::remove(WithSuffix(building, suffix), ignored);
        }
    };
    removeBuilding();
    sqlite3* from = rowsAreOurs ? OpenToRead(damaged) : nullptr;
    const std::vector<RecordCopyInfo> backups = SoundBackups(record);

    // First the rows alone: when every table reads to its end, they are the whole record.
    sqlite3* to = OpenToBuild(building);
    if (to != nullptr && CopyReadable(to, from, 0, 0, recovery)) {
        recovery.source = Recovery::ReadableRows;
    } else if (to != nullptr && !backups.empty()) {
        // Else the newest sound backup, then the games played after it that can still be read.
        sqlite3_close_v2(to);
        to = nullptr;
        removeBuilding();
        const RecordCopyInfo& backup = backups.front();
        sqlite3* copy = OpenToRead(backup.file);
        std::string error;
        const bool copied = copy != nullptr && WriteWholeCopy(copy, building, error);
        sqlite3_close_v2(copy);
        to = copied ? OpenToBuild(building) : nullptr;
        if (to != nullptr) {
            Exec(to, "INSERT OR IGNORE INTO temp.known SELECT id FROM games");
            CopyReadable(to, from, backup.newestGame, backup.newestLanding, recovery);
            recovery.source = Recovery::BackupAndRows;
            recovery.backupMadeAtMs = backup.madeAtMs;
        }
    } else if (to != nullptr && recovery.rowsRead > 0) {
        recovery.source = Recovery::ReadableRows; // part of it, and no backup to fill the rest
    }
    if (to != nullptr) {
        Exec(to, "INSERT OR IGNORE INTO temp.known SELECT id FROM games");
        recovery.games = Count(to, "SELECT count(*) FROM games");
        recovery.gamesKnown = Count(to, "SELECT count(*) FROM temp.known");
    }
    sqlite3_close_v2(to);
    sqlite3_close_v2(from);
    const bool worthKeeping = recovery.source == Recovery::BackupAndRows ||
                              (recovery.source == Recovery::ReadableRows && recovery.games > 0);
    std::error_code renamed;
    if (worthKeeping) {
        std::filesystem::rename(building, record, renamed);
    }
    if (!worthKeeping || renamed) {
        removeBuilding();
        return Recovery{};
    }
    return recovery;
}

} // namespace pondwise
