#include "RecordRecovery.h"

#include "RecordBackups.h"
#include "RecordGuard.h"
#include "RecordSchema.h"
#include "SqliteStatement.h"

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

// The columns of `table` in both the new record and the damaged one, as "a, b, c".
std::string SharedColumns(sqlite3* db, const char* table) {
    const std::string sql = std::string("SELECT group_concat(n.name, ', ') FROM "
                                        "pragma_table_info('") +
                            table + "', 'main') n JOIN pragma_table_info('" + table +
                            "', 'damaged') d ON d.name = n.name";
    SqliteStatement columns(db, sql.c_str());
    return columns.step() == SQLITE_ROW ? columns.text(0) : std::string{};
}

struct Scan {
    // Every row was read, to the table's end, with no failure on the way.
    bool whole = false;
    int rows = 0;
};

// Copies the rows of `table` that a full scan of the damaged file gives, in the order of their
// ids, those with an id above `after` only; a damaged page is stepped over by seeking past it.
// Every game id met (`gameColumn` of each row: of a game, or of a landing) goes into temp.known.
Scan CopyRows(sqlite3* db, const char* table, std::int64_t after, const char* gameColumn) {
    Scan scan;
    const std::string columns = SharedColumns(db, table);
    if (columns.empty()) {
        return scan;
    }
    const std::string read = "SELECT rowid, " +
                             std::string(gameColumn != nullptr ? gameColumn : "NULL") + ", " +
                             columns + " FROM damaged." + table +
                             " NOT INDEXED WHERE rowid > ?1 ORDER BY "
                             "rowid";
    SqliteStatement rows(db, read.c_str());
    // One row at a time: a failure later in the scan keeps what was read before it.
    std::string placeholders;
    int count = 0;
    for (char c : columns) {
        count += c == ',' ? 1 : 0;
    }
    for (int i = 0; i <= count; ++i) {
        placeholders += i == 0 ? "?" : ", ?";
    }
    SqliteStatement insert(db, ("INSERT OR REPLACE INTO main." + std::string(table) + "(" +
                                columns + ") VALUES(" + placeholders + ")")
                                   .c_str());
    SqliteStatement known(db, "INSERT OR IGNORE INTO temp.known(id) VALUES(?1)");
    if (!rows.ok() || !insert.ok()) {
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
            if (gameColumn != nullptr) {
                known.bind(1, rows.integer(1));
                known.step();
                known.reset();
            }
            if (last > after) {
                for (int i = 0; i <= count; ++i) {
                    sqlite3_bind_value(insert.handle(), i + 1,
                                       sqlite3_column_value(rows.handle(), i + 2));
                }
                if (insert.step() == SQLITE_DONE) {
                    ++scan.rows;
                }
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
// of a child that was not read gets that child back, and one child is chosen.
void Reconnect(sqlite3* db, bool startedEmpty) {
    if (startedEmpty) {
        // The first child a new record starts with, when the damaged one had them all read
        // and that child was not among them.
        Exec(db, "DELETE FROM main.children WHERE id = 1 AND name = '小朋友' AND NOT EXISTS "
                 "(SELECT 1 FROM main.games WHERE child_id = 1) AND (SELECT count(*) FROM "
                 "main.children) > 1");
    }
    Exec(db, "DELETE FROM main.landings WHERE game_id NOT IN (SELECT id FROM main.games)");
    Exec(db, "INSERT OR IGNORE INTO main.children(id, name) SELECT DISTINCT child_id, "
             "'小朋友 ' || child_id FROM main.games WHERE child_id NOT IN (SELECT id FROM "
             "main.children)");
    Exec(db, "UPDATE main.children SET chosen = (id = (SELECT id FROM main.children ORDER BY "
             "chosen DESC, id LIMIT 1))");
}

int Count(sqlite3* db, const char* sql) {
    SqliteStatement count(db, sql);
    return count.step() == SQLITE_ROW ? static_cast<int>(count.integer(0)) : 0;
}

} // namespace

Recovery RecoverRecord(const std::filesystem::path& damaged, const std::filesystem::path& record,
                       bool rowsAreOurs) {
    Recovery recovery;
    const std::filesystem::path building = WithSuffix(record, ".recovering");
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::remove(WithSuffix(building, suffix), ignored);
    }
    const std::vector<RecordCopyInfo> backups = SoundBackups(record);
    const RecordCopyInfo* backup = backups.empty() ? nullptr : &backups.front();

    sqlite3* db = nullptr;
    bool made = sqlite3_open_v2(building.c_str(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                    SQLITE_OPEN_NOFOLLOW,
                                nullptr) == SQLITE_OK;
    const std::string attach = "ATTACH DATABASE '" + UnchangingFileUri(damaged) + "' AS damaged";
    made = made && Exec(db, "CREATE TEMP TABLE known(id INTEGER PRIMARY KEY)");
    const bool readable = made && rowsAreOurs && Exec(db, attach);

    // First the rows alone: when every table reads to its end, they are the whole record.
    const auto copyAll = [db](std::int64_t gamesAfter, std::int64_t landingsAfter) {
        Exec(db, "BEGIN");
        const Scan children = CopyRows(db, "children", 0, nullptr);
        const Scan games = CopyRows(db, "games", gamesAfter, "id");
        const Scan landings = CopyRows(db, "landings", landingsAfter, "game_id");
        Reconnect(db, gamesAfter == 0);
        Exec(db, "COMMIT");
        return (children.whole || children.rows == 0) && games.whole && landings.whole;
    };
    bool whole = false;
    if (made && PrepareRecordSchema(db).result == SchemaOutcome::Ready && readable) {
        whole = copyAll(0, 0);
        recovery.source = Recovery::ReadableRows;
    }
    if (!whole && backup != nullptr && made) {
        // The backup first, then the games played after it that can still be read.
        Exec(db, "DETACH DATABASE damaged");
        sqlite3_close_v2(db);
        db = nullptr;
        std::filesystem::remove(building, ignored);
        sqlite3* from = nullptr;
        std::string error;
        made = sqlite3_open_v2(UnchangingFileUri(backup->file).c_str(), &from,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
               WriteWholeCopy(from, building, error);
        sqlite3_close_v2(from);
        made = made &&
               sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                               nullptr) == SQLITE_OK &&
               Exec(db, "CREATE TEMP TABLE known(id INTEGER PRIMARY KEY)") &&
               PrepareRecordSchema(db).result == SchemaOutcome::Ready;
        if (made) {
            Exec(db, "INSERT OR IGNORE INTO temp.known SELECT id FROM main.games");
            if (rowsAreOurs && Exec(db, attach)) {
                copyAll(backup->newestGame, backup->newestLanding);
            }
            recovery.source = Recovery::BackupAndRows;
            recovery.backupMadeAtMs = backup->madeAtMs;
        }
    }
    if (made) {
        Exec(db, "INSERT OR IGNORE INTO temp.known SELECT id FROM main.games");
        recovery.games = Count(db, "SELECT count(*) FROM main.games");
        recovery.gamesKnown = Count(db, "SELECT count(*) FROM temp.known");
        Exec(db, "DETACH DATABASE damaged");
    }
    sqlite3_close_v2(db);
    const bool worthKeeping = made && recovery.source != Recovery::Nothing &&
                              (recovery.games > 0 || recovery.source == Recovery::BackupAndRows);
    std::error_code renamed;
    if (worthKeeping) {
        std::filesystem::rename(building, record, renamed);
    }
    if (!worthKeeping || renamed) {
        std::filesystem::remove(building, ignored);
        return Recovery{};
    }
    return recovery;
}

} // namespace pondwise
