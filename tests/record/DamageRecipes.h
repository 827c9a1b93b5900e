#pragma once

// The kinds of damage a record meets (bytes overwritten, a file cut short, another program's
// files beside it or in its place, a log left over from another time), made the same way for
// every test of damaged records, and the race of two programs and the fuzzing seeds.
// Free of any test framework: the window tests on Qt Test use them too. A recipe that cannot
// be made throws, which fails the test that asked for it.
#include "PracticeStore.h"
#include "TempFolder.h"

#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace pondwise {

inline void Require(bool made, const std::string& what) {
    if (!made) {
        throw std::runtime_error("a damaged record could not be made: " + what);
    }
}

inline std::array<LandedTadpole, 2> SomePair(int i) {
    return {LandedTadpole{"3+4", "7", i % 3 == 0 ? FactOutcome::Missed : FactOutcome::Met},
            LandedTadpole{"2+" + std::to_string(i % 8 + 1), std::to_string(i % 8 + 3),
                          FactOutcome::Met}};
}

// A record of `games` games of ten landings each, closed: one file.
inline void MakeRecord(const std::filesystem::path& file, int games) {
    PracticeStore store(file);
    Require(store.open(), store.problem());
    for (int g = 0; g < games; ++g) {
        const auto game = store.addGame(2, 0, 1000000 + g * 100000);
        Require(game.has_value(), store.problem());
        for (int l = 0; l < 10; ++l) {
            store.addLanding(*game, SomePair(l), l * 30, 1000000 + g * 100000 + l * 1000);
        }
        store.finishGame(*game, 300, 1000000 + g * 100000 + 20000);
    }
}

// What a recipe put in place and must be found kept aside afterwards: the record's bytes under
// "", its side files' under "-wal" and "-shm". Empty when nothing is to be kept.
using KeptFiles = std::map<std::string, std::string>;

// A database's -wal and -shm as a program killed with it open leaves them, after `sql` ran on it.
inline KeptFiles LogOf(const std::filesystem::path& database, const char* sql) {
    sqlite3* db = nullptr;
    Require(sqlite3_open(database.c_str(), &db) == SQLITE_OK, database.string());
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Require(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    KeptFiles left{{"-wal", TempFolder::ReadBytes(database.string() + "-wal")},
                   {"-shm", TempFolder::ReadBytes(database.string() + "-shm")}};
    sqlite3_close(db);
    Require(!left["-wal"].empty(), sql);
    return left;
}

// Puts a log beside the record, with its index when `withIndex`; what is to be kept.
inline KeptFiles PlaceLog(const std::filesystem::path& record, const KeptFiles& log,
                          bool withIndex) {
    KeptFiles placed{{"", TempFolder::ReadBytes(record)}, {"-wal", log.at("-wal")}};
    if (withIndex) {
        placed["-shm"] = log.at("-shm");
    }
    for (const auto& [suffix, bytes] : placed) {
        if (!suffix.empty()) {
            TempFolder::WriteBytes(record.string() + suffix, bytes);
        }
    }
    return placed;
}

inline KeptFiles Rewrite(const std::filesystem::path& record, std::string bytes) {
    TempFolder::WriteBytes(record, bytes);
    return {{"", std::move(bytes)}};
}

// 8 KB of noise in the middle of the file.
inline KeptFiles NoiseInTheMiddle(const std::filesystem::path& record) {
    std::string bytes = TempFolder::ReadBytes(record);
    std::mt19937 random(19);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8192 && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(random());
    }
    return Rewrite(record, bytes);
}

inline KeptFiles CutShort(const std::filesystem::path& record) {
    const std::string bytes = TempFolder::ReadBytes(record);
    return Rewrite(record, bytes.substr(0, bytes.size() / 2 + 100));
}

inline KeptFiles HeaderOverwritten(const std::filesystem::path& record) {
    std::string bytes = TempFolder::ReadBytes(record);
    bytes.replace(0, 16, std::string(16, 'x'));
    return Rewrite(record, bytes);
}

// The number of the first page of `index`, read through SQLite.
inline int RootPageOf(const std::filesystem::path& record, const char* index) {
    sqlite3* db = nullptr;
    sqlite3_open(record.c_str(), &db);
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &find,
                       nullptr);
    sqlite3_bind_text(find, 1, index, -1, SQLITE_STATIC);
    const int page = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int(find, 0) : 0;
    sqlite3_finalize(find);
    sqlite3_close(db);
    Require(page > 0, index);
    return page;
}

// Only pages of the landings' indexes broken: every row of every table still reads in full.
inline KeptFiles IndexPagesBroken(const std::filesystem::path& record) {
    std::string bytes = TempFolder::ReadBytes(record);
    for (const char* index : {"landings_by_fact", "landings_by_time"}) {
        const std::size_t page = static_cast<std::size_t>(RootPageOf(record, index) - 1) * 4096;
        for (std::size_t i = page; i < page + 4096 && i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(0xA5);
        }
    }
    return Rewrite(record, bytes);
}

// One byte of the children table's definition changed, as a bad sector or a fuzzer might:
// every page is sound to SQLite's own checks, but the column the game reads is gone.
inline KeptFiles AColumnsNameChanged(const std::filesystem::path& record) {
    std::string bytes = TempFolder::ReadBytes(record);
    const std::size_t at = bytes.find("weak_drill");
    Require(at != std::string::npos, "the children table's definition");
    bytes[at + std::string("weak_drill").size() - 1] = 'x';
    return Rewrite(record, bytes);
}

inline KeptFiles AnotherProgramsDatabase(const std::filesystem::path& record,
                                         const std::filesystem::path& elsewhere) {
    const auto other = elsewhere / "notes.sqlite3";
    sqlite3* db = nullptr;
    Require(sqlite3_open(other.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db,
                             "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO "
                             "notes(text) VALUES('milk')",
                             nullptr, nullptr, nullptr) == SQLITE_OK,
            other.string());
    sqlite3_close(db);
    return Rewrite(record, TempFolder::ReadBytes(other));
}

// The log of another program's database, made by `sql` in WAL mode.
inline KeptFiles AnotherDatabasesLog(const std::filesystem::path& record,
                                     const std::filesystem::path& elsewhere, const char* sql,
                                     bool withIndex = false) {
    const std::string all = std::string("PRAGMA page_size=4096; PRAGMA journal_mode=WAL; ") + sql;
    return PlaceLog(record, LogOf(elsewhere / "other-program.sqlite3", all.c_str()), withIndex);
}

// The log of another practice record, of `games` games, after `sql` ran on it.
inline KeptFiles AnotherRecordsLog(const std::filesystem::path& record,
                                   const std::filesystem::path& elsewhere, int games,
                                   const char* sql) {
    const auto other = elsewhere / "other-record.sqlite3";
    MakeRecord(other, games);
    return PlaceLog(record, LogOf(other, sql), false);
}

// A fresh record of another machine, killed in its first run after one game of one landing.
inline KeptFiles AFreshRecordsFirstLog(const std::filesystem::path& record,
                                       const std::filesystem::path& elsewhere) {
    const auto other = elsewhere / "fresh.sqlite3";
    KeptFiles log;
    {
        PracticeStore store(other);
        Require(store.open(), store.problem());
        const auto game = store.addGame(1, 0, 5);
        Require(game && store.addLanding(*game, SomePair(0), 30, 6), store.problem());
        log = {{"-wal", TempFolder::ReadBytes(other.string() + "-wal")},
               {"-shm", TempFolder::ReadBytes(other.string() + "-shm")}};
    }
    return PlaceLog(record, log, true);
}

// Yesterday's copy of the record put back by hand, while today's game killed with it open left
// its log and index beside it: a log of this very record, made against pages the copy lacks.
inline KeptFiles YesterdaysCopyUnderTodaysLog(const std::filesystem::path& record) {
    const std::string yesterday = TempFolder::ReadBytes(record);
    {
        PracticeStore store(record);
        Require(store.open(), store.problem());
        for (int g = 0; g < 20; ++g) {
            const auto game = store.addGame(2, 0, 9000000 + g);
            for (int l = 0; game && l < 10; ++l) {
                store.addLanding(*game, SomePair(l), l, 9000000 + g);
            }
        }
    }
    const KeptFiles log =
        LogOf(record, "INSERT INTO games(problem_set, level_offset, started_at, ended_at) "
                      "VALUES(3, 0, 9900000, 9900000); INSERT INTO landings(game_id, problem_set, "
                      "landed_at, question, answer, outcome) SELECT max(id), 3, 1, '1+1', '2', 0 "
                      "FROM games");
    TempFolder::WriteBytes(record, yesterday);
    return PlaceLog(record, log, true);
}

} // namespace pondwise
