#pragma once

#include <cstdint>
#include <sqlite3.h>
#include <string>

namespace pondwise::bench {

// Games and landings written straight into a record the store has made, in one transaction:
// a bench's months of play in seconds, where the store's own writes, one landing at a time,
// would take minutes. Committed when it goes.
class BulkRecord {
  public:
    explicit BulkRecord(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO games(problem_set, level_offset, started_at, ended_at, "
                           "score, finished, child_id) VALUES(?, 0, ?, ?, ?, 1, ?)",
                           -1, &game_, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO landings(game_id, problem_set, landed_at, question, "
                           "answer, outcome, child_id) VALUES(?, ?, ?, ?, ?, ?, ?)",
                           -1, &landing_, nullptr);
    }
    ~BulkRecord() {
        sqlite3_finalize(game_);
        sqlite3_finalize(landing_);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    BulkRecord(const BulkRecord&) = delete;
    BulkRecord& operator=(const BulkRecord&) = delete;

    // A finished game; its id.
    std::int64_t addGame(int problemSet, std::int64_t startedAt, std::int64_t endedAt, int score,
                         std::int64_t child = 1) {
        sqlite3_bind_int(game_, 1, problemSet);
        sqlite3_bind_int64(game_, 2, startedAt);
        sqlite3_bind_int64(game_, 3, endedAt);
        sqlite3_bind_int(game_, 4, score);
        sqlite3_bind_int64(game_, 5, child);
        sqlite3_step(game_);
        sqlite3_reset(game_);
        return sqlite3_last_insert_rowid(db_);
    }

    // `outcome` as the record keeps it: 0 met, 1 missed, 2 no mother waiting.
    void addLanding(std::int64_t game, int problemSet, std::int64_t landedAt,
                    const std::string& question, int outcome, std::int64_t child = 1) {
        sqlite3_bind_int64(landing_, 1, game);
        sqlite3_bind_int(landing_, 2, problemSet);
        sqlite3_bind_int64(landing_, 3, landedAt);
        sqlite3_bind_text(landing_, 4, question.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(landing_, 5, "7", -1, SQLITE_STATIC);
        sqlite3_bind_int(landing_, 6, outcome);
        sqlite3_bind_int64(landing_, 7, child);
        sqlite3_step(landing_);
        sqlite3_reset(landing_);
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* game_ = nullptr;
    sqlite3_stmt* landing_ = nullptr;
};

} // namespace pondwise::bench
