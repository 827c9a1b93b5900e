/*
 * Opens a SQLite file for writing, then sets how its commits are journalled. Both steps work on
 * the caller's connection and leave closing it to the caller, whether they succeed or fail.
 */
#include "SqliteOpening.h"

#include "SqliteStatement.h"

#include <sqlite3.h>

namespace pondwise {

int OpenToWrite(const std::filesystem::path& file, int busyTimeoutMs, sqlite3*& db) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    const int opened = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (opened != SQLITE_OK) {
        return opened;
    }
    // Codes from later calls carry detail above the low byte, so comparing with a primary code
    // needs a mask: 266 & 0xff gives 10, SQLITE_IOERR.
    sqlite3_extended_result_codes(db, 1);
    if (busyTimeoutMs > 0) {
        sqlite3_busy_timeout(db, busyTimeoutMs);
    }
    return SQLITE_OK;
}

JournalChoice ChooseJournal(sqlite3* db, bool onNetwork) {
    JournalChoice choice;
    const char* wanted = onNetwork ? "delete" : "wal";
    {
        // Finished within its own scope: the next pragma may not run while it is stepping.
        SqliteStatement mode(db,
                             onNetwork ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
        // The row names the mode now in force, even when the change was declined; without a row,
        // `result` stays Failed.
        if (mode.step() != SQLITE_ROW) {
            return choice;
        }
        choice.mode = mode.text(0);
    }
    const bool chosen = choice.mode == wanted;
    if (onNetwork && !chosen) {
        choice.result = JournalChoice::OtherMode;
        return choice;
    }
    const char* synchronous = onNetwork ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if (sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return choice;
    }
    // A local file still in "delete" mode has been given NORMAL by now, and is reported as
    // OtherMode.
    choice.result = chosen ? JournalChoice::Chosen : JournalChoice::OtherMode;
    return choice;
}

} // namespace pondwise
