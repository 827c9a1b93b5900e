#include "PracticeStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace pondwise {
namespace {

// 1: games and landings. 2: children, each game and landing belonging to one.
constexpr int kSchemaVersion = 2;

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

// A version-1 record that can only be read is shown as version 2 sees it, through views in the
// connection's own temporary schema: the file itself is never written.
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

} // namespace

// A prepared statement that is finalised however its scope is left.
class PracticeStore::Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ == nullptr ? SQLITE_ERROR : sqlite3_step(stmt_); }
    int reset() { return sqlite3_reset(stmt_); }
    [[nodiscard]] std::int64_t integer(int column) const {
        return sqlite3_column_int64(stmt_, column);
    }
    [[nodiscard]] std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(stmt_, column);
        return bytes == nullptr
                   ? std::string{}
                   : std::string(reinterpret_cast<const char*>(bytes),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

using Statement = PracticeStore::Statement;

// Runs a statement that writes; how many rows it changed, nothing when it failed.
std::optional<int> Change(sqlite3* db, const char* sql,
                          const std::function<void(Statement&)>& bind) {
    Statement statement(db, sql);
    bind(statement);
    if (statement.step() != SQLITE_DONE) {
        return std::nullopt;
    }
    return sqlite3_changes(db);
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

RecordProblem ProblemOf(int code) {
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return RecordProblem::ReadOnly;
    case SQLITE_FULL:
        return RecordProblem::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return RecordProblem::Damaged;
    default:
        return RecordProblem::Other;
    }
}

// A game counts for at most a day, so a clock set far ahead or back cannot make the minutes
// played absurd.
constexpr std::int64_t kLongestGameMs = 24LL * 3600 * 1000;

std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) {
    file += suffix;
    return file;
}

constexpr std::array<const char*, 2> kSideFiles{"-wal", "-shm"};

// SQLite gives its side files the record's rights: a record made read-only leaves side files
// that no one can write once the record is writable again. Ours get back the right to be
// written by their owner.
void LetOwnerWriteSideFiles(const std::filesystem::path& file) {
    for (const char* suffix : kSideFiles) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        struct stat status {};
        if (::lstat(side.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() && (status.st_mode & 0600) != 0600) {
            ::chmod(side.c_str(), (status.st_mode & 07777) | 0600);
        }
    }
}

std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

} // namespace

PracticeStore::PracticeStore(std::filesystem::path file) : file_(std::move(file)) {}

PracticeStore::~PracticeStore() {
    close();
}

void PracticeStore::close() {
    if (db_ == nullptr) {
        return;
    }
    if (problemKind_ != RecordProblem::Damaged && sqlite3_db_readonly(db_, "main") == 0) {
        // Everything into the record and the -wal emptied, even while another program still
        // has the record open; the last to close removes the -wal and -shm.
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    LetOwnerWriteSideFiles(file_);
}

bool PracticeStore::fail(const std::string& what) {
    const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    failWith(ProblemOf(code), db_ != nullptr ? what + ": " + sqlite3_errmsg(db_) : what);
    failedWith_ = code;
    return false;
}

bool PracticeStore::failWith(RecordProblem kind, const std::string& what) {
    problem_ = what;
    problemKind_ = kind;
    failedWith_ = SQLITE_CANTOPEN;
    return false;
}

bool PracticeStore::open(int waitMs, RecordCheck check) {
    if (db_ != nullptr) {
        return true;
    }
    // Switching a new file to WAL takes it for a moment without asking the busy handler, so a
    // second program opening it then is told "locked" at once: try again for a while.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (openOnce(check)) {
            return true;
        }
        if (!lockedByAnother_ || std::chrono::steady_clock::now() >= giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool PracticeStore::openOnce(RecordCheck check) {
    lockedByAnother_ = false;
    failedWith_ = 0;
    problem_.clear();
    problemKind_ = RecordProblem::None;
    movedAside_.reset();
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        return failWith(RecordProblem::Other, "cannot make the folder " +
                                                  file_.parent_path().string() + ": " +
                                                  error.message());
    }
    if (!isOpenable()) {
        return false;
    }
    LetOwnerWriteSideFiles(file_);
    switch (judge(check)) {
    case Judgement::Sound:
        break;
    case Judgement::Unusable:
        return false;
    case Judgement::Damaged:
        // Kept whole for whoever wants to look at it, and the record starts anew.
        if (!moveAside()) {
            return false;
        }
        break;
    }
    if (openFile() && prepareSchema()) {
        return true;
    }
    const int code = failedWith_ & 0xff;
    lockedByAnother_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    close();
    return false;
}

bool PracticeStore::isOpenable() {
    struct stat status {};
    if (::lstat(file_.c_str(), &status) != 0) {
        return true; // made anew
    }
    if (S_ISLNK(status.st_mode)) {
        return failWith(RecordProblem::Link,
                        file_.string() + " is a symbolic link; the record is never followed "
                                         "out of its folder");
    }
    if (!S_ISREG(status.st_mode)) {
        return failWith(RecordProblem::NotAFile, file_.string() + " is not a regular file");
    }
    return true;
}

PracticeStore::Judgement PracticeStore::judge(RecordCheck check) {
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0 || status.st_size == 0) {
        return Judgement::Sound; // nothing to keep: SQLite starts an empty file as a new record
    }
    // Without the checkpoint a last connection makes when it closes, until the record is found
    // sound: a -wal that does not belong to the record must not be written into it before the
    // record is kept. Reading writes nothing to the record or its -wal.
    std::array<bool, kSideFiles.size()> sideFileWasThere{};
    for (std::size_t i = 0; i < kSideFiles.size(); ++i) {
        sideFileWasThere[i] = std::filesystem::exists(
            std::filesystem::symlink_status(WithSuffix(file_, kSideFiles[i])));
    }
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    int code = sqlite3_open_v2(file_.c_str(), &db, flags, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, 200);
    }
    std::int64_t version = 0;
    std::string damage;
    if (code == SQLITE_OK) {
        Statement read(db, "PRAGMA user_version");
        if (read.step() == SQLITE_ROW) {
            version = read.integer(0);
        } else {
            code = sqlite3_extended_errcode(db);
        }
    }
    if (code == SQLITE_OK && version <= kSchemaVersion) {
        // The first pages of both tables, so that a file damaged there is found at once.
        Statement probe(db, "SELECT (SELECT count(*) FROM games WHERE id = (SELECT max(id) FROM "
                            "games)) + (SELECT count(*) FROM landings WHERE id = (SELECT "
                            "max(id) FROM landings))");
        code = probe.ok() && probe.step() == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db);
        // A record made by an older build may lack a table; that is no damage.
        if ((code & 0xff) == SQLITE_ERROR) {
            code = SQLITE_OK;
        }
    }
    if (code == SQLITE_OK && version <= kSchemaVersion && check == RecordCheck::Full) {
        // Damage that the pages read so far do not show (bytes overwritten in the middle) would
        // otherwise be read as a record with fewer games, and written into.
        Statement verify(db, "PRAGMA quick_check(1)");
        const int step = verify.step();
        if (step == SQLITE_ROW && verify.text(0) != "ok") {
            damage = verify.text(0);
        } else if (step != SQLITE_ROW) {
            code = sqlite3_extended_errcode(db);
        }
    }
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : "cannot open";
    const bool damaged = !damage.empty() || IsDamage(code);
    if (!damaged) {
        // A sound record is closed as any other: the last connection empties its -wal.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    sqlite3_close_v2(db);
    if (damaged) {
        // Side files this look made are empty or an index: what is kept is what was there.
        for (std::size_t i = 0; i < kSideFiles.size(); ++i) {
            if (!sideFileWasThere[i]) {
                ::unlink(WithSuffix(file_, kSideFiles[i]).c_str());
            }
        }
    }

    if (code == SQLITE_OK && version > kSchemaVersion) {
        failWith(RecordProblem::NewerVersion,
                 file_.string() + " was written by a newer version of Pondwise (record version " +
                     std::to_string(version) + ", this one knows up to " +
                     std::to_string(kSchemaVersion) + "); it is left as it is");
        return Judgement::Unusable;
    }
    if (code == SQLITE_OK && damage.empty()) {
        return Judgement::Sound;
    }
    if (code != SQLITE_OK && !IsDamage(code)) {
        failWith(ProblemOf(code), "cannot read " + file_.string() + ": " + message);
        failedWith_ = code;
        lockedByAnother_ = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        return Judgement::Unusable;
    }
    return Judgement::Damaged;
}

bool PracticeStore::openFile() {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        fail("cannot open " + file_.string());
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(200);
    return true;
}

std::int64_t PracticeStore::userVersion() {
    Statement version(db_, "PRAGMA user_version");
    return version.step() == SQLITE_ROW ? version.integer(0) : -1;
}

bool PracticeStore::prepareSchema() {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // Still shown by the report; writes are refused, and the report says why.
        Statement probe(db_, "SELECT count(*) FROM games");
        if (probe.step() != SQLITE_ROW) {
            return fail("cannot read " + file_.string());
        }
        if (userVersion() < kSchemaVersion) {
            sqlite3_exec(db_, kReadVersion1AsVersion2, nullptr, nullptr, nullptr);
        }
        failWith(RecordProblem::ReadOnly, file_.string() + " can only be read");
        failedWith_ = 0;
        return true;
    }
    // WAL lets the report read while a game writes, and two programs record side by side.
    // NORMAL keeps every committed landing through a crash of the program.
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        return fail("cannot use " + file_.string());
    }
    // One program at a time makes the record or brings it to this version; another one opening
    // it at the same moment waits here, then finds it done.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("cannot use " + file_.string());
    }
    const std::int64_t found = userVersion();
    const auto failed = [this](const std::string& what) {
        fail(what);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (found < 0) {
        return failed("cannot read " + file_.string());
    }
    if (found > kSchemaVersion) {
        // Made newer between the look and now, by another program.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failWith(RecordProblem::NewerVersion,
                        file_.string() + " was written by a newer version of Pondwise");
    }
    if (found < kSchemaVersion) {
        // A record of version 1 may lack a table that an older build did not make yet.
        if (sqlite3_exec(db_, kSchemaVersion1, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db_, kToVersion2, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failed("cannot prepare " + file_.string());
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failed("cannot prepare " + file_.string());
    }
    return true;
}

bool PracticeStore::moveAside() {
    // The same date for the record and its side files; never over an earlier damaged record.
    const std::string stem = file_.filename().string() + ".damaged-" + StampNow();
    std::filesystem::path aside = file_.parent_path() / stem;
    for (int n = 2;
         std::filesystem::symlink_status(aside).type() != std::filesystem::file_type::not_found;
         ++n) {
        aside = file_.parent_path() / (stem + "-" + std::to_string(n));
    }
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) {
        return failWith(RecordProblem::Damaged,
                        "cannot move the damaged " + file_.string() + " aside: " + error.message());
    }
    for (const char* suffix : kSideFiles) {
        std::filesystem::rename(WithSuffix(file_, suffix), WithSuffix(aside, suffix), error);
    }
    movedAside_ = aside;
    return true;
}

void PracticeStore::setBusyTimeout(int milliseconds) {
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, milliseconds);
    }
}

std::optional<std::int64_t> PracticeStore::addGame(int problemSet, int levelOffset,
                                                   std::int64_t startedAtMs, std::int64_t child) {
    if (db_ == nullptr) {
        return std::nullopt;
    }
    // A child deleted meanwhile (by another program) leaves the game to the chosen child.
    Statement insert(db_, "INSERT INTO games(problem_set, level_offset, started_at, ended_at, "
                          "child_id) VALUES(?, ?, ?, ?, coalesce((SELECT id FROM children WHERE "
                          "id = ?5), (SELECT id FROM children ORDER BY chosen DESC, id LIMIT 1), "
                          "1))");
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
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("cannot store a landing");
    }
    // The message is taken where a step fails: a later statement would replace it.
    const auto failed = [this] {
        fail("cannot store a landing");
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    Statement insert(db_, "INSERT INTO landings(game_id, problem_set, landed_at, question, "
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
        if (sqlite3_changes(db_) != 1) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return failWith(RecordProblem::Other,
                            "cannot store a landing: its game is not in " + file_.string());
        }
        insert.reset();
    }
    // The game's score and end move along, so a game that never reaches its end still counts.
    Statement update(db_, "UPDATE games SET score = ?, ended_at = ? WHERE id = ?");
    update.bind(1, score).bind(2, landedAtMs).bind(3, gameId);
    if (update.step() != SQLITE_DONE) {
        return failed();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failed();
    }
    return true;
}

bool PracticeStore::finishGame(std::int64_t gameId, std::int32_t score, std::int64_t endedAtMs) {
    if (db_ == nullptr) {
        return false;
    }
    Statement update(db_, "UPDATE games SET score = ?, ended_at = ?, finished = 1 WHERE id = ?");
    update.bind(1, score).bind(2, endedAtMs).bind(3, gameId);
    if (update.step() != SQLITE_DONE) {
        return fail("cannot store a game's end");
    }
    return true;
}

std::vector<FactCounts> PracticeStore::factCounts(int problemSet, std::int64_t child) {
    std::vector<FactCounts> counts;
    if (db_ == nullptr) {
        return counts;
    }
    // Grouped by question, so each question's counts arrive together: a record may hold any
    // number of distinct questions, and the work stays in step with the rows.
    Statement select(db_, "SELECT question, outcome, count(*) FROM landings WHERE problem_set = ? "
                          "AND (?2 = 0 OR child_id = ?2) GROUP BY question, outcome ORDER BY "
                          "question");
    select.bind(1, problemSet).bind(2, child);
    while (select.step() == SQLITE_ROW) {
        std::string question = select.text(0);
        if (counts.empty() || counts.back().question != question) {
            counts.push_back(FactCounts{std::move(question), 0, 0, 0});
        }
        FactCounts& fact = counts.back();
        const auto n = static_cast<int>(select.integer(2));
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
    Statement select(db_, "SELECT id, started_at, score FROM games WHERE problem_set = ? "
                          "AND (?3 = 0 OR child_id = ?3) ORDER BY id DESC LIMIT ?2");
    select.bind(1, problemSet).bind(2, count).bind(3, child);
    while (select.step() == SQLITE_ROW) {
        games.push_back(GameScore{select.integer(0), select.integer(1),
                                  static_cast<std::int32_t>(select.integer(2))});
    }
    std::reverse(games.begin(), games.end());
    return games;
}

std::vector<MissedFact> PracticeStore::missedFacts(int problemSet, int games, std::int64_t child) {
    std::vector<MissedFact> missed;
    if (db_ == nullptr) {
        return missed;
    }
    // The newest games of the set from the newest down, so that each landing knows how long
    // ago it was.
    std::vector<std::int64_t> gameIds;
    Statement recent(db_,
                     "SELECT id FROM games WHERE problem_set = ? AND (?3 = 0 OR child_id = ?3) "
                     "ORDER BY id DESC LIMIT ?2");
    recent.bind(1, problemSet).bind(2, games).bind(3, child);
    while (recent.step() == SQLITE_ROW) {
        gameIds.push_back(recent.integer(0));
    }
    if (gameIds.empty()) {
        return missed;
    }
    Statement select(db_, "SELECT question, game_id FROM landings WHERE problem_set = ? AND "
                          "outcome = ? AND game_id >= ? AND (?4 = 0 OR child_id = ?4)");
    select.bind(1, problemSet)
        .bind(2, static_cast<std::int64_t>(FactOutcome::Missed))
        .bind(3, gameIds.back())
        .bind(4, child);
    while (select.step() == SQLITE_ROW) {
        const std::int64_t gameId = select.integer(1);
        const auto newer =
            std::lower_bound(gameIds.begin(), gameIds.end(), gameId, std::greater<>());
        missed.push_back(MissedFact{select.text(0), static_cast<int>(newer - gameIds.begin())});
    }
    return missed;
}

PlayTotals PracticeStore::totalsSince(std::int64_t sinceMs, std::int64_t untilMs,
                                      std::int64_t child) {
    PlayTotals totals;
    if (db_ == nullptr) {
        return totals;
    }
    Statement games(db_, "SELECT count(*), coalesce(sum(max(0, min(ended_at - started_at, ?))), "
                         "0) FROM games WHERE started_at >= ? AND started_at < ? AND (?4 = 0 OR "
                         "child_id = ?4)");
    games.bind(1, kLongestGameMs).bind(2, sinceMs).bind(3, untilMs).bind(4, child);
    if (games.step() == SQLITE_ROW) {
        totals.games = static_cast<int>(games.integer(0));
        totals.playedMs = games.integer(1);
    }
    Statement met(db_, "SELECT count(*) FROM landings WHERE landed_at >= ? AND landed_at < ? "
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
    Statement select(db_, "SELECT count(*) FROM games WHERE ?1 = 0 OR child_id = ?1");
    select.bind(1, child);
    return select.step() == SQLITE_ROW ? static_cast<int>(select.integer(0)) : 0;
}

std::optional<int> PracticeStore::newestGameSet(std::int64_t child) {
    if (db_ == nullptr) {
        return std::nullopt;
    }
    Statement select(db_, "SELECT problem_set FROM games WHERE ?1 = 0 OR child_id = ?1 ORDER BY id "
                          "DESC LIMIT 1");
    select.bind(1, child);
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return static_cast<int>(select.integer(0));
}

void PracticeStore::forEachLanding(const std::function<void(const StoredLanding&)>& visit) {
    if (db_ == nullptr) {
        return;
    }
    Statement select(db_, "SELECT l.game_id, l.problem_set, g.level_offset, l.landed_at, "
                          "l.question, l.answer, l.outcome, coalesce(c.name, '') FROM landings l "
                          "JOIN games g ON g.id = l.game_id LEFT JOIN children c ON c.id = "
                          "g.child_id ORDER BY l.id");
    while (select.step() == SQLITE_ROW) {
        visit(StoredLanding{select.integer(0), static_cast<int>(select.integer(1)),
                            static_cast<int>(select.integer(2)), select.integer(3), select.text(4),
                            select.text(5), static_cast<FactOutcome>(select.integer(6)),
                            select.text(7)});
    }
}

std::vector<Child> PracticeStore::children() {
    std::vector<Child> found;
    if (db_ == nullptr) {
        return found;
    }
    Statement select(db_, "SELECT id, name, weak_drill FROM children ORDER BY id");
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
    Statement select(db_, "SELECT id, name, weak_drill FROM children ORDER BY chosen DESC, id "
                          "LIMIT 1");
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Child{select.integer(0), select.text(1), select.integer(2) != 0};
}

bool PracticeStore::change(const char* sql, const std::function<void(Statement&)>& bind,
                           const std::string& what) {
    if (db_ == nullptr) {
        return false;
    }
    const std::optional<int> changed = Change(db_, sql, bind);
    if (!changed) {
        return fail(what);
    }
    return *changed > 0;
}

bool PracticeStore::chooseChild(std::int64_t child) {
    return change(
        "UPDATE children SET chosen = (id = ?1) WHERE EXISTS (SELECT 1 FROM children "
        "WHERE id = ?1)",
        [child](Statement& s) { s.bind(1, child); }, "cannot choose a child");
}

std::optional<std::int64_t> PracticeStore::addChild(const std::string& name) {
    if (!change(
            "INSERT INTO children(name) VALUES(?)", [&name](Statement& s) { s.bind(1, name); },
            "cannot add a child")) {
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db_);
}

bool PracticeStore::renameChild(std::int64_t child, const std::string& name) {
    return change(
        "UPDATE children SET name = ? WHERE id = ?",
        [&](Statement& s) { s.bind(1, name).bind(2, child); }, "cannot rename a child");
}

bool PracticeStore::setWeakDrill(std::int64_t child, bool on) {
    return change(
        "UPDATE children SET weak_drill = ? WHERE id = ?",
        [&](Statement& s) { s.bind(1, on ? 1 : 0).bind(2, child); },
        "cannot keep the weak-facts switch");
}

bool PracticeStore::deleteChild(std::int64_t child) {
    if (db_ == nullptr) {
        return false;
    }
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("cannot delete a child");
    }
    const auto bindChild = [child](Statement& s) { s.bind(1, child); };
    bool done = false;
    {
        // The last child is never deleted: every game belongs to someone.
        Statement others(db_, "SELECT count(*) FROM children WHERE id <> ?");
        others.bind(1, child);
        done = others.step() == SQLITE_ROW && others.integer(0) > 0;
    }
    for (const char* sql :
         {"DELETE FROM landings WHERE child_id = ?", "DELETE FROM games WHERE child_id = ?",
          "DELETE FROM children WHERE id = ?"}) {
        done = done && Change(db_, sql, bindChild).has_value();
    }
    if (done) {
        // The chosen child deleted, the first one left plays on.
        Statement chosen(db_, "UPDATE children SET chosen = (id = (SELECT id FROM children ORDER "
                              "BY chosen DESC, id LIMIT 1))");
        done = chosen.step() == SQLITE_DONE;
    }
    if (!done || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

std::vector<FactHistory> PracticeStore::recentMeetings(std::int64_t child, int problemSet,
                                                       int perFact) {
    std::vector<FactHistory> facts;
    if (db_ == nullptr) {
        return facts;
    }
    // The newest meetings of each fact: the landings where its mother waited.
    Statement select(db_,
                     "SELECT question, outcome FROM (SELECT question, outcome, row_number() OVER "
                     "(PARTITION BY question ORDER BY id DESC) AS n FROM landings WHERE child_id = "
                     "?1 AND problem_set = ?2 AND outcome IN (?4, ?5)) WHERE n <= ?3 ORDER BY "
                     "question, n");
    select.bind(1, child).bind(2, problemSet).bind(3, perFact);
    select.bind(4, static_cast<std::int64_t>(FactOutcome::Met))
        .bind(5, static_cast<std::int64_t>(FactOutcome::Missed));
    while (select.step() == SQLITE_ROW) {
        std::string question = select.text(0);
        if (facts.empty() || facts.back().question != question) {
            facts.push_back(FactHistory{std::move(question), {}, std::nullopt});
        }
        facts.back().newestFirst.push_back(static_cast<FactOutcome>(select.integer(1)));
    }
    Statement misses(db_, "SELECT question, max(landed_at) FROM landings WHERE child_id = ? AND "
                          "problem_set = ? AND outcome = ? GROUP BY question");
    misses.bind(1, child)
        .bind(2, problemSet)
        .bind(3, static_cast<std::int64_t>(FactOutcome::Missed));
    while (misses.step() == SQLITE_ROW) {
        const std::string question = misses.text(0);
        const auto found = std::lower_bound(
            facts.begin(), facts.end(), question,
            [](const FactHistory& f, const std::string& q) { return f.question < q; });
        if (found != facts.end() && found->question == question) {
            found->lastMissMs = misses.integer(1);
        }
    }
    return facts;
}

} // namespace pondwise
