/*
 * Keeps a machine's games in a SQLite file until the class's server has them. A game being played
 * goes into the in-play tables by startPlay() and playLandings(); add() files it whole, or
 * fileAbandoned() files what was kept once its run has stopped. waiting() hands out the filed
 * games, then sent() removes one, or refuse() marks it to be passed over until retryRefused().
 * open() must succeed first, since the reads and writes do nothing without a connection. mutex_
 * makes this program's threads take turns; transactions guard against other programs using the
 * file.
 */
#include "GameOutbox.h"

#include "SqliteOpening.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

#include <array>
#include <random>
#include <sqlite3.h>

namespace pondwise {
namespace {

constexpr const char* kFileName = "outbox.sqlite3";
// The outbox's own layout, kept in user_version: a newer one is never written by this program.
// Version 2 added the games in play, version 3 the games the server refused.
constexpr int kOutboxVersion = 3;
// Another program sending or adding at the same moment holds the file for a few milliseconds.
constexpr int kBusyTimeoutMs = 5000;

// `number` keeps the order in which games were added, so the oldest goes first.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS games (
    number INTEGER PRIMARY KEY AUTOINCREMENT,
    id TEXT NOT NULL UNIQUE,
    child_id INTEGER NOT NULL,
    problem_set INTEGER NOT NULL,
    level_offset INTEGER NOT NULL,
    started_at_ms INTEGER NOT NULL,
    ended_at_ms INTEGER NOT NULL,
    score INTEGER NOT NULL,
    finished INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS landings (
    game_id TEXT NOT NULL,
    seq INTEGER NOT NULL,
    landed_at_ms INTEGER NOT NULL,
    question TEXT NOT NULL,
    answer TEXT NOT NULL,
    outcome INTEGER NOT NULL,
    PRIMARY KEY (game_id, seq)
);
CREATE TABLE IF NOT EXISTS games_in_play (
    id TEXT PRIMARY KEY,
    run TEXT NOT NULL,
    child_id INTEGER NOT NULL,
    problem_set INTEGER NOT NULL,
    level_offset INTEGER NOT NULL,
    started_at_ms INTEGER NOT NULL,
    ended_at_ms INTEGER NOT NULL,
    score INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS landings_in_play (
    game_id TEXT NOT NULL,
    seq INTEGER NOT NULL,
    landed_at_ms INTEGER NOT NULL,
    question TEXT NOT NULL,
    answer TEXT NOT NULL,
    outcome INTEGER NOT NULL,
    PRIMARY KEY (game_id, seq)
);
CREATE TABLE IF NOT EXISTS refused_games (
    id TEXT PRIMARY KEY,
    reason TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS machine_notes (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)";

} // namespace

std::string NewGameId() {
    // random_device reads the kernel's generator (getrandom or /dev/urandom) on Linux.
    std::random_device source;
    // Four words of 32 bits fill the sixteen bytes, each word's low byte first: 0x11223344 gives
    // 44 33 22 11.
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const unsigned int word = source();
        for (std::size_t j = 0; j < 4; ++j) {
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
        }
    }
    // The masks keep the random low bits and set the high ones: 0xa7 becomes 0x47 here, and 0xff
    // becomes 0xbf in the next line.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    constexpr const char* kHex = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0f];
    }
    return text;
}

// Touches no file; open() does. file_ is built from folder_, as the parameter has been moved from
// by then, so folder_ must stay declared before file_.
GameOutbox::GameOutbox(std::filesystem::path folder, bool onNetwork)
    : folder_(std::move(folder)), file_(folder_ / kFileName), onNetwork_(onNetwork) {}

GameOutbox::~GameOutbox() {
    const std::lock_guard lock(mutex_);
    closeLocked();
}

// The caller holds mutex_. The other calls tell by a null db_ that the outbox is closed, and a
// second close does nothing.
void GameOutbox::closeLocked() {
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool GameOutbox::isOpen() const {
    const std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::string GameOutbox::problem() const {
    const std::lock_guard lock(mutex_);
    return problem_;
}

// Needs mutex_ held, and must come straight after the failing call: SQLite's message is about the
// connection's latest one. It gives false so that a bool method can end with `return fail(...)`.
bool GameOutbox::fail(const std::string& what) {
    problem_ = db_ != nullptr ? what + ": " + sqlite3_errmsg(db_) : what;
    return false;
}

bool GameOutbox::open() {
    const std::lock_guard lock(mutex_);
    if (db_ != nullptr) {
        return true;
    }
    problem_.clear();
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        return fail("cannot make the folder " + folder_.string() + ": " + error.message());
    }
    if (OpenToWrite(file_, kBusyTimeoutMs, db_) != SQLITE_OK) {
        // This must come before closeLocked(), which takes away the connection that the message is
        // read from.
        fail("cannot open " + file_.string());
        closeLocked();
        return false;
    }
    // A file that cannot be prepared is closed again, so that isOpen() is true only for one with
    // its tables in place.
    if (!prepare()) {
        closeLocked();
        return false;
    }
    return true;
}

bool GameOutbox::prepare() {
    // As the home record: WAL among the programs of one machine, a rollback journal written
    // through at every commit where other machines share the folder. Here the log is required:
    // a game lost from the outbox is lost for good.
    switch (ChooseJournal(db_, onNetwork_).result) {
    case JournalChoice::Chosen:
        break;
    case JournalChoice::OtherMode:
        return fail("cannot choose the journal of " + file_.string());
    case JournalChoice::Failed:
        return fail("cannot use " + file_.string());
    }
    const std::optional<std::int64_t> version = [this]() -> std::optional<std::int64_t> {
        SqliteStatement read(db_, "PRAGMA user_version");
        if (read.step() != SQLITE_ROW) {
            return std::nullopt;
        }
        return read.integer(0);
    }();
    if (!version) {
        return fail("cannot read " + file_.string());
    }
    // With 3 here, a file of version 4 is left alone, while 0 (a new file) to 3 go on: each CREATE
    // TABLE says IF NOT EXISTS, so a file of version 1 gains the tables it lacks and keeps its
    // rows.
    if (*version > kOutboxVersion) {
        problem_ = file_.string() + " was written by a newer version of Pondwise";
        return false;
    }
    // Tables and version number are committed together, so that no program sees the number without
    // the tables it stands for.
    SqliteTransaction transaction(db_);
    if (!transaction.begun() ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, ("PRAGMA user_version=" + std::to_string(kOutboxVersion)).c_str(),
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        !transaction.commit()) {
        return fail("cannot prepare " + file_.string());
    }
    return true;
}

// Files a game in one transaction: clears what stands under its id, inserts the game, then its
// landings. Gives the id, made here when the game has none, by which sent() and refuse() know it;
// on failure nothing, and the transaction is not committed.
std::optional<std::string> GameOutbox::add(const OutboxGame& game) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        problem_ = "the outbox is not open";
        return std::nullopt;
    }
    const std::string id = game.id.empty() ? NewGameId() : game.id;
    SqliteTransaction transaction(db_);
    if (!transaction.begun()) {
        fail("cannot write " + file_.string());
        return std::nullopt;
    }
    // A game filed before under its own name (cut short, as another program found its run
    // stopped) is replaced by the whole of it; what was kept of it in play is forgotten.
    const auto bindId = [&](SqliteStatement& s) { s.bind(1, id); };
    // The old landings must go first: their key is game and seq, and insertLandings() would fail
    // on a seq still there. Clearing the refusal lets the game wait to be sent again.
    for (const char* forget :
         {"DELETE FROM landings WHERE game_id = ?",
          "DELETE FROM landings_in_play WHERE game_id = ?",
          "DELETE FROM games_in_play WHERE id = ?", "DELETE FROM refused_games WHERE id = ?"}) {
        if (!ChangeRows(db_, forget, bindId).has_value()) {
            fail("cannot write " + file_.string());
            return std::nullopt;
        }
    }
    // REPLACE drops a row of the same id and makes a new one with a new `number`, so a game filed
    // again goes to the end of the queue.
    const auto added =
        ChangeRows(db_,
                   "INSERT OR REPLACE INTO games (id, child_id, problem_set, level_offset, "
                   "started_at_ms, ended_at_ms, score, finished) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   [&](SqliteStatement& s) {
                       s.bind(1, id)
                           .bind(2, game.childId)
                           .bind(3, std::int64_t{game.problemSet})
                           .bind(4, std::int64_t{game.levelOffset})
                           .bind(5, game.startedAtMs)
                           .bind(6, game.endedAtMs)
                           .bind(7, std::int64_t{game.score})
                           .bind(8, std::int64_t{game.finished ? 1 : 0});
                   });
    if (added != 1) {
        fail("cannot add a game to " + file_.string());
        return std::nullopt;
    }
    if (!insertLandings("landings", id, game.landings)) {
        return std::nullopt;
    }
    if (!transaction.commit()) {
        fail("cannot write " + file_.string());
        return std::nullopt;
    }
    return id;
}

// Adds landings to one of the two landing tables. It neither locks nor begins a transaction, so
// the caller sees to both. On false, the landings before the failing one may already be in that
// transaction, and the caller must not commit it.
bool GameOutbox::insertLandings(const char* table, const std::string& id,
                                const std::vector<OutboxLanding>& landings) {
    const std::string insert = std::string("INSERT INTO ") + table +
                               " (game_id, seq, landed_at_ms, question, answer, outcome) "
                               "VALUES (?, ?, ?, ?, ?, ?)";
    SqliteStatement landing(db_, insert.c_str());
    for (const OutboxLanding& l : landings) {
        landing.reset();
        // The outcome is kept as the enum's number, and waiting() casts it back: renumbering
        // FactOutcome would change what the rows already kept mean.
        landing.bind(1, id)
            .bind(2, std::int64_t{l.seq})
            .bind(3, l.landedAtMs)
            .bind(4, l.question)
            .bind(5, l.answer)
            .bind(6, static_cast<std::int64_t>(l.outcome));
        if (landing.step() != SQLITE_DONE) {
            return fail("cannot add a landing to " + file_.string());
        }
    }
    return true;
}

// Puts the game, with the landings it already has, among those in play. `run` is kept beside it
// for fileAbandoned() to ask about later. Unlike add(), this makes up no id: the game is kept
// under game.id as given.
bool GameOutbox::startPlay(const OutboxGame& game, const std::string& run) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        problem_ = "the outbox is not open";
        return false;
    }
    SqliteTransaction transaction(db_);
    const auto added =
        ChangeRows(db_,
                   "INSERT OR REPLACE INTO games_in_play (id, run, child_id, problem_set, "
                   "level_offset, started_at_ms, ended_at_ms, score) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   [&](SqliteStatement& s) {
                       s.bind(1, game.id)
                           .bind(2, run)
                           .bind(3, game.childId)
                           .bind(4, std::int64_t{game.problemSet})
                           .bind(5, std::int64_t{game.levelOffset})
                           .bind(6, game.startedAtMs)
                           .bind(7, game.endedAtMs)
                           .bind(8, std::int64_t{game.score});
                   });
    if (!transaction.begun() || added != 1 ||
        !insertLandings("landings_in_play", game.id, game.landings) || !transaction.commit()) {
        return fail("cannot keep the game in play in " + file_.string());
    }
    return true;
}

// `landings` holds only the new ones: a seq kept before breaks the table's key, and the call
// fails. The score and the end replace the kept values, so that a game cut short is filed with its
// latest ones.
bool GameOutbox::playLandings(const std::string& id, const std::vector<OutboxLanding>& landings,
                              std::int32_t score, std::int64_t endedAtMs) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        problem_ = "the outbox is not open";
        return false;
    }
    SqliteTransaction transaction(db_);
    const auto updated = ChangeRows(
        db_, "UPDATE games_in_play SET score = ?, ended_at_ms = ? WHERE id = ?",
        [&](SqliteStatement& s) { s.bind(1, std::int64_t{score}).bind(2, endedAtMs).bind(3, id); });
    // No row updated means that the game is not in play here, perhaps because another program has
    // filed it; no landing is inserted then.
    if (!transaction.begun() || updated != 1 || !insertLandings("landings_in_play", id, landings) ||
        !transaction.commit()) {
        return fail("cannot keep a landing of the game in play in " + file_.string());
    }
    return true;
}

// Files each game in play whose run `stillPlaying` denies, all in one transaction, so a failure at
// one files none. `stillPlaying` is called with mutex_ held and the transaction open: other
// threads' calls wait for it. The answer 0 stands alike for nothing to file, a failure and an
// outbox not open.
int GameOutbox::fileAbandoned(const std::function<bool(const std::string& run)>& stillPlaying) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        return 0;
    }
    SqliteTransaction transaction(db_);
    if (!transaction.begun()) {
        fail("cannot write " + file_.string());
        return 0;
    }
    // Gathered first, with the statement ended by the braces, since the loop below deletes from
    // the table being read.
    std::vector<std::pair<std::string, std::string>> inPlay;
    {
        SqliteStatement read(db_, "SELECT id, run FROM games_in_play");
        while (read.step() == SQLITE_ROW) {
            inPlay.emplace_back(read.text(0), read.text(1));
        }
    }
    int filed = 0;
    for (const auto& [id, run] : inPlay) {
        if (stillPlaying(run)) {
            continue;
        }
        // Cut short where its program stopped: a game that never reached its end, with its
        // score so far, as at home.
        const auto bindId = [&](SqliteStatement& s) { s.bind(1, id); };
        // The steps stop at the first failure, and the copies come before the deletes. IGNORE
        // leaves a game already filed under this id as it is. has_value() rather than a count lets
        // a game with no landings pass.
        const bool moved =
            ChangeRows(db_,
                       "INSERT OR IGNORE INTO games (id, child_id, problem_set, level_offset, "
                       "started_at_ms, ended_at_ms, score, finished) SELECT id, child_id, "
                       "problem_set, level_offset, started_at_ms, ended_at_ms, score, 0 FROM "
                       "games_in_play WHERE id = ?",
                       bindId)
                .has_value() &&
            ChangeRows(db_,
                       "INSERT OR IGNORE INTO landings (game_id, seq, landed_at_ms, question, "
                       "answer, outcome) SELECT game_id, seq, landed_at_ms, question, answer, "
                       "outcome FROM landings_in_play WHERE game_id = ?",
                       bindId)
                .has_value() &&
            ChangeRows(db_, "DELETE FROM landings_in_play WHERE game_id = ?", bindId).has_value() &&
            ChangeRows(db_, "DELETE FROM games_in_play WHERE id = ?", bindId).has_value();
        if (!moved) {
            fail("cannot file a game cut short in " + file_.string());
            return 0;
        }
        ++filed;
    }
    if (!transaction.commit()) {
        fail("cannot write " + file_.string());
        return 0;
    }
    return filed;
}

// Hands out the filed games that carry no refusal, in the order of filing, with their landings by
// seq. They stay in the file until sent(). An outbox not open gives an empty list; waitingCount()
// tells that case apart with -1.
std::vector<OutboxGame> GameOutbox::waiting() {
    const std::lock_guard lock(mutex_);
    std::vector<OutboxGame> games;
    if (db_ == nullptr) {
        return games;
    }
    // One read transaction, so that a game removed by another program meanwhile is not read
    // without its landings.
    SqliteTransaction reading(db_, SqliteTransaction::Deferred);
    if (!reading.begun()) {
        fail("cannot read " + file_.string());
        return games;
    }
    {
        SqliteStatement read(db_, "SELECT id, child_id, problem_set, level_offset, started_at_ms, "
                                  "ended_at_ms, score, finished FROM games WHERE id NOT IN "
                                  "(SELECT id FROM refused_games) ORDER BY number");
        while (read.step() == SQLITE_ROW) {
            OutboxGame game;
            game.id = read.text(0);
            game.childId = read.integer(1);
            game.problemSet = static_cast<int>(read.integer(2));
            game.levelOffset = static_cast<int>(read.integer(3));
            game.startedAtMs = read.integer(4);
            game.endedAtMs = read.integer(5);
            game.score = static_cast<std::int32_t>(read.integer(6));
            game.finished = read.integer(7) != 0;
            games.push_back(std::move(game));
        }
        SqliteStatement landings(db_, "SELECT seq, landed_at_ms, question, answer, outcome FROM "
                                      "landings WHERE game_id = ? ORDER BY seq");
        for (OutboxGame& game : games) {
            landings.reset();
            landings.bind(1, game.id);
            while (landings.step() == SQLITE_ROW) {
                game.landings.push_back({static_cast<int>(landings.integer(0)), landings.integer(1),
                                         landings.text(2), landings.text(3),
                                         static_cast<FactOutcome>(landings.integer(4))});
            }
        }
    }
    reading.commit();
    return games;
}

// Removes a game with its landings and any refusal, together or not at all. A game already gone
// counts as success too, as the deletes are judged by has_value() and not by how many rows went.
bool GameOutbox::sent(const std::string& id) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        problem_ = "the outbox is not open";
        return false;
    }
    SqliteTransaction transaction(db_);
    const auto bindId = [&](SqliteStatement& s) { s.bind(1, id); };
    if (!transaction.begun() ||
        !ChangeRows(db_, "DELETE FROM landings WHERE game_id = ?", bindId).has_value() ||
        !ChangeRows(db_, "DELETE FROM games WHERE id = ?", bindId).has_value() ||
        !ChangeRows(db_, "DELETE FROM refused_games WHERE id = ?", bindId).has_value() ||
        !transaction.commit()) {
        return fail("cannot remove a sent game from " + file_.string());
    }
    return true;
}

// Sets a game aside: its rows stay, but waiting() passes over it. For an id not among the filed
// games no row is written, and the answer is false with problem_ left as it was. A second refusal
// replaces the reason.
bool GameOutbox::refuse(const std::string& id, const std::string& reason) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        problem_ = "the outbox is not open";
        return false;
    }
    // Only a game still kept here: one another program sent meanwhile is gone.
    const auto marked = ChangeRows(db_,
                                   "INSERT OR REPLACE INTO refused_games (id, reason) SELECT id, ? "
                                   "FROM games WHERE id = ?",
                                   [&](SqliteStatement& s) { s.bind(1, reason).bind(2, id); });
    if (!marked) {
        return fail("cannot write " + file_.string());
    }
    return *marked == 1;
}

bool GameOutbox::retryRefused() {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        problem_ = "the outbox is not open";
        return false;
    }
    // The games never left their table, so dropping the marks is enough for waiting() to give them
    // again, each in its old place by `number`.
    if (!ChangeRows(db_, "DELETE FROM refused_games", [](SqliteStatement&) {})) {
        return fail("cannot write " + file_.string());
    }
    return true;
}

// Counts only the marks whose game is still filed. -1 means that they could not be counted, 0 that
// there are none.
int GameOutbox::refusedCount() {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        return -1;
    }
    SqliteStatement count(db_, "SELECT count(*) FROM refused_games WHERE id IN (SELECT id FROM "
                               "games)");
    if (count.step() != SQLITE_ROW) {
        fail("cannot read " + file_.string());
        return -1;
    }
    return static_cast<int>(count.integer(0));
}

// Counts by the same condition as waiting(), without reading the games; the two must change
// together.
int GameOutbox::waitingCount() {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        return -1;
    }
    SqliteStatement count(
        db_, "SELECT count(*) FROM games WHERE id NOT IN (SELECT id FROM refused_games)");
    if (count.step() != SQLITE_ROW) {
        fail("cannot read " + file_.string());
        return -1;
    }
    return static_cast<int>(count.integer(0));
}

// Gives nothing alike for a key never set, a failed read and an outbox not open.
std::optional<std::string> GameOutbox::note(const std::string& key) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        return std::nullopt;
    }
    SqliteStatement read(db_, "SELECT value FROM machine_notes WHERE key = ?");
    read.bind(1, key);
    if (read.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return read.text(0);
}

bool GameOutbox::setNote(const std::string& key, const std::string& value) {
    const std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        return false;
    }
    // A key already there takes the new value in its own row; a single statement does both cases,
    // so no transaction is begun for it.
    const auto changed = ChangeRows(
        db_,
        "INSERT INTO machine_notes (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET "
        "value = excluded.value",
        [&](SqliteStatement& s) { s.bind(1, key).bind(2, value); });
    if (!changed) {
        fail("cannot write " + file_.string());
        return false;
    }
    return true;
}

} // namespace pondwise
