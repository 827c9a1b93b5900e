#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace pondwise {

// Opens a file of the program's own to write it: made when missing, never through a symbolic
// link, one connection shared by the program's threads, with SQLite's extended result codes and
// `busyTimeoutMs` of waiting for another program's write (0: none). SQLITE_OK or SQLite's code.
// As with sqlite3_open_v2, `db` is set even when the opening fails, so that the caller can read
// why before it closes it.
int OpenToWrite(const std::filesystem::path& file, int busyTimeoutMs, sqlite3*& db);

struct JournalChoice {
    enum Result {
        Chosen,
        // SQLite keeps the file in another mode, named in `mode`.
        OtherMode,
        Failed,
    } result = Failed;
    std::string mode;
};

// The journal for a file in a folder of this machine: SQLite's write-ahead log, which lets one
// program read while another writes, synchronous NORMAL, which keeps every commit through a
// crash of the program. On a network folder (`onNetwork`) the log's index, memory shared by the
// programs of one machine, would never be seen by another machine writing the same file: a
// rollback journal, held by the file server's locks, written through at every commit (FULL),
// as NORMAL loses committed writes when the machine stops. A file left in WAL mode has its log
// replayed as the mode changes, taking the file without asking the busy handler.
// On a network folder a file that stays in another mode is left as it is, synchronous unset.
JournalChoice ChooseJournal(sqlite3* db, bool onNetwork);

} // namespace pondwise
