#pragma once

#include "FilesystemKind.h"
#include "RecordAccess.h"
#include "RecordGuard.h"
#include "RecordRecovery.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace pondwise {

// Why games are not being kept, as far as the record can tell.
enum class RecordProblem {
    None,
    ReadOnly,
    DiskFull,
    // Damaged and could not be moved aside.
    Damaged,
    NewerVersion,
    // The record's name is a symbolic link, which is never followed out of the data folder.
    Link,
    // One of the record's side files is a link, or no regular file: `problemFile()` names it.
    // The record is shown as it is on disk, and nothing is written.
    OddSideFile,
    // Something that is no regular file (a folder, a device) has the record's name.
    NotAFile,
    Other,
};

// How thoroughly a record is looked at when it is opened.
enum class RecordCheck {
    // Its header, its version and its first pages: cheap enough for the window's thread.
    Light,
    // Every page as well (about 0.4 s for 10,000 games): for the recorder's own thread.
    Full,
};

class SqliteStatement;

// The practice record: games and the facts their landings showed, in one SQLite file. Times
// are milliseconds since 1970 (UTC). Every write is its own transaction, so a program killed
// between landings keeps everything written before. Closing it leaves the one file alone,
// without a -wal beside it, so that a copy of that file is a whole backup. Opening and
// checking the file is here; the games, the children and the report's reads each have a file
// of their own. In a folder on a network file system the record keeps a rollback journal
// instead of a write-ahead log, as SQLite's log works only among the programs of one machine.
class PracticeStore : public RecordAccess {
  public:
    // `onNetwork` tells whether the record's folder is on a network file system.
    explicit PracticeStore(std::filesystem::path file,
                           NetworkFolderCheck onNetwork = IsOnNetworkFilesystem);
    ~PracticeStore() override;
    PracticeStore(const PracticeStore&) = delete;
    PracticeStore& operator=(const PracticeStore&) = delete;

    // Opens the file, making it and its folder when missing; links above it are followed, the
    // record and its side files are never. The folder's lock is held from the first look to the
    // opening. A file that is not a database of ours, or is damaged, is moved aside whole, with
    // its side files, before anything is written to it, and a new one is built from what can
    // still be read of it or from the newest backup (`recovery()`); a -wal that does not
    // continue the record is moved aside with a copy of the record, and the record goes on
    // without it. A side file that is a link opens the record for reading. False when it cannot
    // be opened at all;
    // `problem()` then says why. A record that cannot be written (its rights, a full disk)
    // opens for reading, with that problem. Another program making the file at the same moment
    // is waited for up to `waitMs`.
    bool open(int waitMs = 200, RecordCheck check = RecordCheck::Light);
    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    // Open, and new games can be written to it.
    [[nodiscard]] bool canWrite() const;
    // Leaves the one file, its -wal emptied when this was the last connection (a rollback
    // journal is gone at each commit).
    void close();
    [[nodiscard]] const std::string& problem() const { return problem_; }
    // What kind of problem the last failure (or the opening) was: None when all is well.
    [[nodiscard]] RecordProblem problemKind() const { return problemKind_; }
    // Where a damaged file was moved, when one was at this opening.
    [[nodiscard]] const std::optional<std::filesystem::path>& movedAside() const {
        return movedAside_;
    }
    [[nodiscard]] AsideReason asideReason() const { return asideReason_; }
    // What was recovered into the new record from the file moved aside and the backups.
    [[nodiscard]] const Recovery& recovery() const { return recovery_; }
    // The file the problem is about, when it is not the record itself.
    [[nodiscard]] const std::filesystem::path& problemFile() const { return problemFile_; }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // How long a write waits for another program holding the file before it gives up.
    void setBusyTimeout(int milliseconds);

    // What the game, the drill, the children and the report ask of it; a write that fails
    // sets `problem()`.
    std::optional<std::int64_t> addGame(int problemSet, int levelOffset, std::int64_t startedAtMs,
                                        std::int64_t child = kFirstChild) override;
    bool addLanding(std::int64_t gameId, const std::array<LandedTadpole, 2>& tadpoles,
                    std::int32_t score, std::int64_t landedAtMs) override;
    bool finishGame(std::int64_t gameId, std::int32_t score, std::int64_t endedAtMs) override;
    [[nodiscard]] std::vector<Child> children() override;
    [[nodiscard]] std::optional<Child> chosenChild() override;
    bool chooseChild(std::int64_t child) override;
    std::optional<std::int64_t> addChild(const std::string& name) override;
    bool renameChild(std::int64_t child, const std::string& name) override;
    bool setWeakDrill(std::int64_t child, bool on) override;
    bool deleteChild(std::int64_t child) override;
    [[nodiscard]] std::vector<FactCounts> factCounts(int problemSet,
                                                     std::int64_t child = kEveryChild) override;
    [[nodiscard]] std::vector<GameScore> lastGames(int problemSet, int count,
                                                   std::int64_t child = kEveryChild) override;
    [[nodiscard]] std::vector<MissedFact> missedFacts(int problemSet, int games,
                                                      std::int64_t child = kEveryChild) override;
    [[nodiscard]] PlayTotals totalsSince(std::int64_t sinceMs, std::int64_t untilMs = INT64_MAX,
                                         std::int64_t child = kEveryChild) override;
    [[nodiscard]] int gameCount(std::int64_t child = kEveryChild) override;
    [[nodiscard]] std::optional<int> newestGameSet(std::int64_t child = kEveryChild) override;
    [[nodiscard]] std::vector<FactMeetings> factMeetings(std::int64_t child,
                                                         int problemSet) override;
    void forEachLanding(const std::function<void(const StoredLanding&)>& visit) override;

  private:
    bool openOnce(RecordCheck check, int waitMs);
    // Whether SQLite may open the file: no link, no folder or device in its place or its side
    // files'.
    bool isOpenable();
    bool openFile();
    bool prepareSchema();
    // The log or journal that suits the record's folder.
    bool chooseJournal();
    // Opens what can be read of a record that cannot be written, keeping the reason; without
    // `throughLog`, the file as it is on disk.
    bool openForReading(bool throughLog = true);
    // Runs a statement that writes: whether it changed a row; a failure sets `problem()`.
    bool change(const char* sql, const std::function<void(SqliteStatement&)>& bind,
                const std::string& what);
    bool fail(const std::string& what);
    bool failWith(RecordProblem kind, const std::string& what);

    std::filesystem::path file_;
    // The file as opened: its folder's links followed.
    std::filesystem::path opened_;
    NetworkFolderCheck onNetwork_;
    // The folder is on a network file system: the record keeps a rollback journal.
    bool network_ = false;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::string problem_;
    RecordProblem problemKind_ = RecordProblem::None;
    std::optional<std::filesystem::path> movedAside_;
    std::filesystem::path problemFile_;
    Recovery recovery_;
    AsideReason asideReason_ = AsideReason::Damaged;
    bool lockedByAnother_ = false;
    int failedWith_ = 0;
};

} // namespace pondwise
