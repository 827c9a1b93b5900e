#include "RecordSchema.h"

#include "SqliteStatement.h"
#include "SqliteTransaction.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pondwise {
namespace {

// The first version's tables, as a record of that version holds them.
constexpr const char* kSchemaVersion1 = R"sql(
CREATE TABLE IF NOT EXISTS games(
    id INTEGER PRIMARY KEY,
    problem_set INTEGER NOT NULL,
    level_offset INTEGER NOT NULL,
    started_at INTEGER NOT NULL,
    ended_at INTEGER NOT NULL,
    score INTEGER NOT NULL DEFAULT 0,
    finished INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS landings(
    id INTEGER PRIMARY KEY,
    game_id INTEGER NOT NULL REFERENCES games(id),
    problem_set INTEGER NOT NULL,
    landed_at INTEGER NOT NULL,
    question TEXT NOT NULL,
    answer TEXT NOT NULL,
    outcome INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS landings_by_fact ON landings(problem_set, outcome, question, game_id);
CREATE INDEX IF NOT EXISTS landings_by_game ON landings(problem_set, outcome, game_id, question);
CREATE INDEX IF NOT EXISTS landings_by_time ON landings(landed_at, outcome);
CREATE INDEX IF NOT EXISTS games_by_set ON games(problem_set, id);
CREATE INDEX IF NOT EXISTS games_by_time ON games(started_at);
)sql";

// From version 1 to 2: the games already played belong to the first child, whose id is 1.
constexpr const char* kToVersion2 = R"sql(
CREATE TABLE children(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    chosen INTEGER NOT NULL DEFAULT 0,
    weak_drill INTEGER NOT NULL DEFAULT 0
);
INSERT INTO children(id, name, chosen) VALUES(1, '小朋友', 1);
ALTER TABLE games ADD COLUMN child_id INTEGER NOT NULL DEFAULT 1;
ALTER TABLE landings ADD COLUMN child_id INTEGER NOT NULL DEFAULT 1;
CREATE INDEX landings_by_child ON landings(child_id, problem_set, outcome, question, id);
CREATE INDEX games_by_child ON games(child_id, problem_set, id);
PRAGMA user_version = 2;
)sql";

constexpr const char* kReadVersion1AsVersion2 = R"sql(
CREATE TEMP TABLE children(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    chosen INTEGER NOT NULL DEFAULT 0,
    weak_drill INTEGER NOT NULL DEFAULT 0
);
INSERT INTO temp.children(id, name, chosen) VALUES(1, '小朋友', 1);
CREATE TEMP VIEW games AS SELECT *, 1 AS child_id FROM main.games;
CREATE TEMP VIEW landings AS SELECT *, 1 AS child_id FROM main.landings;
)sql";

// Every index of this version: made where missing at each opening, so that a backup kept
// without them (a quarter of the size) is a whole record again once restored.
constexpr const char* kIndexes = R"sql(
CREATE INDEX IF NOT EXISTS landings_by_fact ON landings(problem_set, outcome, question, game_id);
CREATE INDEX IF NOT EXISTS landings_by_game ON landings(problem_set, outcome, game_id, question);
CREATE INDEX IF NOT EXISTS landings_by_time ON landings(landed_at, outcome);
CREATE INDEX IF NOT EXISTS games_by_set ON games(problem_set, id);
CREATE INDEX IF NOT EXISTS games_by_time ON games(started_at);
CREATE INDEX IF NOT EXISTS landings_by_child ON landings(child_id, problem_set, outcome, question, id);
CREATE INDEX IF NOT EXISTS games_by_child ON games(child_id, problem_set, id);
)sql";

// Every table a record of any version has held; an older build may have made only some.
constexpr std::array<std::string_view, 3> kOurTables{"games", "landings", "children"};

std::int64_t ReadNumber(sqlite3* db, const char* sql, int& code) {
    SqliteStatement read(db, sql);
    if (read.step() == SQLITE_ROW) {
        return read.integer(0);
    }
    code = sqlite3_extended_errcode(db);
    return 0;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The columns each table has had since the record's first version, and those version 2 added.
struct TableColumns {
    std::string_view table;
    std::vector<std::string_view> always;
    std::vector<std::string_view> sinceVersion2;
};

const std::vector<TableColumns>& OurColumns() {
    static const std::vector<TableColumns> columns{
        {"games",
         {"id", "problem_set", "level_offset", "started_at", "ended_at", "score", "finished"},
         {"child_id"}},
        {"landings",
         {"id", "game_id", "problem_set", "landed_at", "question", "answer", "outcome"},
         {"child_id"}},
        {"children", {"id", "name", "chosen", "weak_drill"}, {}},
    };
    return columns;
}

// The first table or column of its version that the record lacks, as "children" or
// "children.weak_drill", or nothing. A byte changed in a table's definition leaves every page sound
// to SQLite's checks, but the reads of that table then fail, and a record whose children cannot be
// read would be written into as if it had none. A table an older build of version 1 never made is
// no damage.
std::string MissingTableOrColumn(sqlite3* db, std::int64_t version, int& code) {
    for (const TableColumns& table : OurColumns()) {
        SqliteStatement read(db, "SELECT name FROM pragma_table_info(?1)");
        read.bind(1, std::string(table.table));
        std::vector<std::string> there;
        int step = SQLITE_ROW;
        while ((step = read.step()) == SQLITE_ROW) {
            there.push_back(read.text(0));
        }
        if (step != SQLITE_DONE) {
            code = sqlite3_extended_errcode(db);
            return {};
        }
        if (there.empty()) {
            // A record of version 2 has had all three tables since it was made.
            if (version >= 2) {
                return std::string(table.table);
            }
            continue;
        }
        const auto lacks = [&there](std::string_view column) {
            return std::find(there.begin(), there.end(), column) == there.end();
        };
        for (const std::string_view column : table.always) {
            if (lacks(column)) {
                return std::string(table.table) + "." + std::string(column);
            }
        }
        for (const std::string_view column : table.sinceVersion2) {
            if (version >= 2 && lacks(column)) {
                return std::string(table.table) + "." + std::string(column);
            }
        }
    }
    return {};
}

} // namespace

RecordLook LookAtRecord(sqlite3* db, bool thorough) {
    RecordLook look;
    look.code = SQLITE_OK;
    const std::int64_t mark = ReadNumber(db, "PRAGMA application_id", look.code);
    look.version = ReadNumber(db, "PRAGMA user_version", look.code);
    if (look.code != SQLITE_OK) {
        return look;
    }
    if (mark != 0 && mark != kRecordApplicationId) {
        look.identity = RecordIdentity::Foreign;
        return look;
    }
    if (look.version > kSchemaVersion) {
        look.identity = RecordIdentity::Newer;
        return look;
    }
    int tables = 0;
    {
        SqliteStatement names(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name "
                                  "NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        int step = SQLITE_ROW;
        while ((step = names.step()) == SQLITE_ROW) {
            const std::string name = names.text(0);
            if (std::find(kOurTables.begin(), kOurTables.end(), name) == kOurTables.end()) {
                // A log of another database replayed over ours reads as that database.
                look.identity = RecordIdentity::Foreign;
                return look;
            }
            ++tables;
        }
        if (step != SQLITE_DONE) {
            look.code = sqlite3_extended_errcode(db);
            return look;
        }
    }
    look.identity = tables == 0 && look.version == 0 ? RecordIdentity::Empty : RecordIdentity::Ours;
    if (tables > 0) {
        // The newest pages of both tables, so that a file damaged there is found at once.
        SqliteStatement probe(
            db, "SELECT (SELECT count(*) FROM games WHERE id = (SELECT max(id) FROM games)) + "
                "(SELECT count(*) FROM landings WHERE id = (SELECT max(id) FROM landings))");
        const int code =
            probe.ok() && probe.step() == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db);
        // A record made by an older build may lack a table; that is no damage.
        if ((code & 0xff) != SQLITE_ERROR) {
            look.code = code;
        }
        if (look.code == SQLITE_OK) {
            if (const std::string missing = MissingTableOrColumn(db, look.version, look.code);
                !missing.empty()) {
                look.damage = "the record lacks its " + missing;
            }
        }
    }
    if (look.code == SQLITE_OK && thorough) {
        // Damage that the pages read so far do not show (bytes overwritten in the middle) would
        // otherwise be read as a record with fewer games, and written into.
        CheckPages(db, false, look);
    }
    return look;
}

void CheckPages(sqlite3* db, bool whole, RecordLook& look) {
    SqliteStatement verify(db, whole ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
    const int step = verify.step();
    if (step == SQLITE_ROW && verify.text(0) != "ok") {
        look.damage = verify.text(0);
    } else if (step != SQLITE_ROW) {
        look.code = sqlite3_extended_errcode(db);
    }
}

SchemaOutcome PrepareRecordSchema(sqlite3* db) {
    SchemaOutcome outcome;
    // The code and message are taken where a step fails: the rollback would replace them.
    const auto failed = [db, &outcome] {
        outcome.code = sqlite3_extended_errcode(db);
        outcome.message = sqlite3_errmsg(db);
        return outcome;
    };
    SqliteTransaction transaction(db);
    if (!transaction.begun()) {
        return failed();
    }
    int code = SQLITE_OK;
    const std::int64_t found = ReadNumber(db, "PRAGMA user_version", code);
    const std::int64_t mark = ReadNumber(db, "PRAGMA application_id", code);
    if (code != SQLITE_OK) {
        return failed();
    }
    if (found > kSchemaVersion) {
        // Made newer between the look and now, by another program.
        outcome.result = SchemaOutcome::Newer;
        return outcome;
    }
    // A record of version 1 may lack a table that an older build did not make yet.
    if (found < kSchemaVersion && !(Exec(db, kSchemaVersion1) && Exec(db, kToVersion2))) {
        return failed();
    }
    if (!Exec(db, kIndexes)) {
        return failed();
    }
    // Older records are marked as they are first opened, so a log of another database can
    // never pass for theirs.
    const std::string markIt = "PRAGMA application_id = " + std::to_string(kRecordApplicationId);
    if (mark != kRecordApplicationId && !Exec(db, markIt.c_str())) {
        return failed();
    }
    if (!transaction.commit()) {
        return failed();
    }
    outcome.result = SchemaOutcome::Ready;
    return outcome;
}

bool ReadOlderRecordAsCurrent(sqlite3* db) {
    int code = SQLITE_OK;
    if (ReadNumber(db, "PRAGMA user_version", code) >= kSchemaVersion || code != SQLITE_OK) {
        return code == SQLITE_OK;
    }
    return Exec(db, kReadVersion1AsVersion2);
}

} // namespace pondwise
