// Writes the record reader's seeds into a folder: a few records as the game makes them, some
// with a log beside them, each as the fuzzer reads its inputs (the record's length in four
// bytes, little-endian, then the record, then the log).
//   record_fuzz_seeds FOLDER
#include "PracticeStore.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sqlite3.h>
#include <string>

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Seed(const std::filesystem::path& folder, const char* name, const std::string& record,
          const std::string& log) {
    std::ofstream out(folder / name, std::ios::binary);
    const auto length = static_cast<std::uint32_t>(record.size());
    for (int i = 0; i < 4; ++i) {
        out.put(static_cast<char>(length >> (8 * i)));
    }
    out << record << log;
}

void Play(pondwise::PracticeStore& store, int games) {
    for (int g = 0; g < games; ++g) {
        const auto game = store.addGame(2, 0, 1000 + g);
        for (int l = 0; game && l < 3; ++l) {
            store.addLanding(*game,
                             {pondwise::LandedTadpole{"3+4", "7", pondwise::FactOutcome::Met},
                              pondwise::LandedTadpole{"2+5", "7", pondwise::FactOutcome::Missed}},
                             l * 30, 1000 + g);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: record_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work);
    const auto record = work / "practice.sqlite3";
    {
        pondwise::PracticeStore store(record);
        if (!store.open()) {
            std::cerr << store.problem() << "\n";
            return 1;
        }
        store.addChild("小红");
        Play(store, 3);
    }
    const std::string closed = Read(record);
    Seed(folder, "seed-closed-record", closed, "");
    {
        // A game killed with the record open: its log beside the file.
        sqlite3* db = nullptr;
        sqlite3_open(record.c_str(), &db);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db,
                     "INSERT INTO games(problem_set, level_offset, started_at, ended_at) "
                     "VALUES(3, 0, 5, 6); INSERT INTO children(name) VALUES('小明')",
                     nullptr, nullptr, nullptr);
        Seed(folder, "seed-record-and-its-log", Read(record), Read(record.string() + "-wal"));
        sqlite3_close(db);
    }
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    {
        sqlite3* db = nullptr;
        const auto other = work / "other.sqlite3";
        sqlite3_open(other.c_str(), &db);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE games(id INTEGER PRIMARY KEY, title); "
                     "INSERT INTO games(title) VALUES('chess')",
                     nullptr, nullptr, nullptr);
        Seed(folder, "seed-record-and-a-foreign-log", closed, Read(other.string() + "-wal"));
        sqlite3_close(db);
    }
    Seed(folder, "seed-empty", "", "");
    std::filesystem::remove_all(work);
    return 0;
}
