#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace pondwise {

// The write-ahead log beside a record and that log's index.
constexpr std::array<const char*, 2> kLogFiles{"-wal", "-shm"};
// Every file SQLite keeps beside a record: the log and its index, and the rollback journal of a
// write that a crash cut short, which SQLite plays back at the next opening. They go wherever
// the record goes.
constexpr std::array<const char*, 3> kSideFiles{"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix);

// Why a record was put aside.
enum class AsideReason {
    // Damaged: kept as found, and what can still be read of it goes into the new record.
    Damaged,
    // Another program's database in the record's place.
    NotOurs,
    // A log beside the record that is not its own: the record goes on, and the copy holds both
    // as they were found.
    ForeignLog,
};

// What a look at a record, before it is opened, finds.
struct RecordJudgement {
    enum Verdict {
        // Nothing there yet, or an empty file: a new record is made.
        Fresh,
        Sound,
        // Put the record aside whole (`reason` says why) and start anew.
        PutAside,
        // Put the log aside with a copy of the record, and go on with the record alone.
        PutLogAside,
        // Written by a newer version: left as it is.
        Newer,
        // Could not be looked at: SQLite's `code` and `message` say why.
        Unreadable,
        // This program may not write the record: it is read as its file alone, and no side
        // file is made, changed or read into it.
        ReadAlone,
    } verdict = Fresh;
    AsideReason reason = AsideReason::Damaged;
    int code = 0;
    // The system's errno behind a failed read (a full disk shows as SQLite's "disk I/O error").
    int systemError = 0;
    std::string message;
};

// The record's path with the links of its folders followed, as homes on another disk or a
// school's file server have them; the record's own name is kept, so a link there is still
// seen as one.
std::filesystem::path ResolveRecordFolder(const std::filesystem::path& file);

// Looks at the record without writing to it or to its log. A log nobody has open is read only
// by connections that never write it into the file, and trusted only when the record read
// through it continues the record read alone, so one that is not the record's own is never
// replayed into it. `thorough` reads every page. Called with the folder's `RecordLock` held.
RecordJudgement JudgeRecord(const std::filesystem::path& file, bool thorough);

// Whether another program has the record open now: its log is then in use and its own.
bool OtherProgramHasRecordOpen(const std::filesystem::path& file);

// Moves the record and its side files to "NAME.damaged-DATE"; the new name, or nothing with
// `error` set.
std::optional<std::filesystem::path> MoveRecordAside(const std::filesystem::path& file,
                                                     std::string& error);
// Keeps the record as found beside it, the copy holding the record's bytes and its log moved
// with it, so that the record itself goes on without the log (and with its journal, if any).
std::optional<std::filesystem::path> MoveLogAside(const std::filesystem::path& file,
                                                  std::string& error);

// SQLite gives its side files the record's rights: a record made read-only leaves side files
// that no one can write once the record is writable again. Ours get back the right to be
// written by their owner, while the record itself may be written; a record that may only be
// read keeps its side files as they are.
void LetOwnerWriteSideFiles(const std::filesystem::path& file);

// A URI that opens the file as it is on disk, reading no log and taking no lock: for a record
// nobody else has open, or one nobody can write.
std::string UnchangingFileUri(const std::filesystem::path& file);

} // namespace pondwise
