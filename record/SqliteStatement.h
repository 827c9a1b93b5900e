/*
 * Ties a prepared SQLite statement to a C++ scope and builds a one-call helper for writes on it. A
 * caller binds parameters, counted from 1, steps, and reads columns, counted from 0, while the
 * last step gave SQLITE_ROW. A failed prepare throws nothing: it leaves a null handle, which
 * stepping reports as SQLITE_ERROR.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace pondwise {

// A prepared statement, finalised however its scope is left.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    [[nodiscard]] bool ok() const { return stmt_ != nullptr; }
    [[nodiscard]] sqlite3_stmt* handle() const { return stmt_; }
    SqliteStatement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    SqliteStatement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so `text` may be a
        // temporary.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ == nullptr ? SQLITE_ERROR : sqlite3_step(stmt_); }
    // Values bound earlier stay bound after a reset.
    int reset() { return sqlite3_reset(stmt_); }
    [[nodiscard]] std::int64_t integer(int column) const {
        return sqlite3_column_int64(stmt_, column);
    }
    [[nodiscard]] std::string text(int column) const {
        // The text is fetched before its length, since fetching may convert the value and so
        // change the byte count. NULL reads as an empty string.
        const auto* bytes = sqlite3_column_text(stmt_, column);
        return bytes == nullptr
                   ? std::string{}
                   : std::string(reinterpret_cast<const char*>(bytes),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement that writes; how many rows it changed, nothing when it failed.
inline std::optional<int> ChangeRows(sqlite3* db, const char* sql,
                                     const std::function<void(SqliteStatement&)>& bind) {
    SqliteStatement statement(db, sql);
    bind(statement);
    // A statement that returns a row counts as failed here too.
    if (statement.step() != SQLITE_DONE) {
        return std::nullopt;
    }
    // An UPDATE that matches no row gives 0, not nullopt.
    return sqlite3_changes(db);
}

} // namespace pondwise
