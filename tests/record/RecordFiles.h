#pragma once

// Records made and looked at byte for byte, for the tests of odd and damaged records.
#include "DamageRecipes.h"
#include "PracticeRecorder.h"
#include "PracticeStore.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace pondwise {

inline int GamesIn(const std::filesystem::path& file) {
    PracticeStore store(file);
    return store.open() ? store.gameCount() : -1;
}

// SQLite's full check of the file as it is on disk: "ok", or what it found first.
inline std::string IntegrityOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(UnchangingFileUri(file).c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
        answer = sqlite3_step(check) == SQLITE_ROW
                     ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                     : sqlite3_errmsg(db);
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return answer;
}

// One game of two landings, played by a recorder of its own as a run of the game plays it;
// what the recorder knew at the end.
inline RecordingState PlayOneRun(const std::filesystem::path& file) {
    PracticeRecorder recorder(file);
    recorder.openRecord();
    recorder.GameStarted(2, 0);
    recorder.PairLanded(SomePair(1), 30);
    recorder.PairLanded(SomePair(2), 60);
    recorder.GameFinished(60);
    recorder.waitUntilWritten();
    return recorder.state();
}

// Every file and folder under `root` (links not followed) with its contents and rights.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        struct stat status {};
        ::lstat(it->path().c_str(), &status);
        std::string what = std::to_string(status.st_mode) + ":";
        if (S_ISREG(status.st_mode)) {
            what += TempFolder::ReadBytes(it->path());
        } else if (S_ISLNK(status.st_mode)) {
            what += std::filesystem::read_symlink(it->path()).string();
        }
        found[std::filesystem::relative(it->path(), root).string()] = what;
    }
    return found;
}

// The names that differ between two snapshots, kind of change after each: readable where the
// contents may be a hundred kilobytes.
inline std::string ChangedNames(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after) {
    std::string changed;
    for (const auto& [name, what] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            changed += name + " (gone) ";
        } else if (now->second != what) {
            changed += name + " (changed) ";
        }
    }
    for (const auto& [name, what] : after) {
        if (!before.contains(name)) {
            changed += name + " (made) ";
        }
    }
    return changed;
}

// The error output of this process (the recorder's thread included) while it lives.
class CapturedErrors {
  public:
    CapturedErrors() : former_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(former_); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    std::string text() const { return text_.str(); }
    int lines() const {
        const std::string all = text_.str();
        return static_cast<int>(std::count(all.begin(), all.end(), '\n'));
    }

  private:
    std::ostringstream text_;
    std::streambuf* former_;
};

} // namespace pondwise
