#pragma once

#include "LandingObserver.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace pondwise {

struct OutboxLanding {
    int seq = 0;
    std::int64_t landedAtMs = 0;
    std::string question;
    std::string answer;
    FactOutcome outcome = FactOutcome::NoMotherYet;
};

// A finished game as the class's server takes it. `childId` is the child's number on the
// server; `id` is the game's own name, made by the outbox when the game is added.
struct OutboxGame {
    std::string id;
    std::int64_t childId = 0;
    int problemSet = 0;
    int levelOffset = 0;
    std::int64_t startedAtMs = 0;
    std::int64_t endedAtMs = 0;
    std::int32_t score = 0;
    bool finished = false;
    std::vector<OutboxLanding> landings;
};

// A random UUID (version 4) in its text form: the server refuses a second game of the same name,
// so a game sent again after a lost answer is never counted twice.
std::string NewGameId();

// Finished games this machine has not yet handed to the class's server, in a SQLite file of
// their own (outbox.sqlite3 in the folder given). A game is kept until the server has it, across
// runs of the program; a game and its landings are added and removed together. One outbox may be
// used from several threads, and by several programs at once.
class GameOutbox {
  public:
    // `onNetwork` tells whether the folder is on a network file system (IsOnNetworkFilesystem).
    GameOutbox(std::filesystem::path folder, bool onNetwork);
    ~GameOutbox();
    GameOutbox(const GameOutbox&) = delete;
    GameOutbox& operator=(const GameOutbox&) = delete;

    // Opens the file, making it and its folder when missing. False when it cannot be opened;
    // `problem()` says why.
    bool open();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] std::string problem() const;
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // Keeps the game with all its landings, or nothing of it; the game's id. A game without an
    // `id` is given a new one; a game with one replaces whatever was kept under it, in play or
    // filed, so that a game is never kept twice.
    std::optional<std::string> add(const OutboxGame& game);

    // The game being played, kept as it goes, so that a program that stops in the middle of a
    // game (killed, or its machine switched off) loses none of what was played: `startPlay` when
    // the game starts, under the game's own `id` and the name of the program's run (PlayingRun),
    // and `playLandings` at each landing. A game in play is not waiting: `add` files it whole
    // at its end.
    bool startPlay(const OutboxGame& game, const std::string& run);
    bool playLandings(const std::string& id, const std::vector<OutboxLanding>& landings,
                      std::int32_t score, std::int64_t endedAtMs);
    // Files, as games cut short, the games in play of every run that `stillPlaying` says has
    // stopped; how many were filed.
    int fileAbandoned(const std::function<bool(const std::string& run)>& stillPlaying);
    // Every game waiting, oldest first, with its landings in order; the games the server
    // refused are not among them.
    [[nodiscard]] std::vector<OutboxGame> waiting();
    // The server has the game: it is forgotten here. False when it could not be removed.
    bool sent(const std::string& id);
    // -1 when the file cannot be read.
    [[nodiscard]] int waitingCount();

    // The server refused the game as it stands (`reason`, for an administrator): it is kept
    // here, but no longer waits to be sent. False when the outbox no longer holds it.
    bool refuse(const std::string& id, const std::string& reason);
    // Every refused game waits again: a server put right since takes it.
    bool retryRefused();
    // Games kept here that the server refused; -1 when the file cannot be read.
    [[nodiscard]] int refusedCount();

    // What this machine keeps for itself beside the games (the child chosen here, the last list
    // of the class's children seen), by key; nothing when never noted or unreadable.
    [[nodiscard]] std::optional<std::string> note(const std::string& key);
    bool setNote(const std::string& key, const std::string& value);

  private:
    bool prepare();
    bool insertLandings(const char* table, const std::string& id,
                        const std::vector<OutboxLanding>& landings);
    bool fail(const std::string& what);
    void closeLocked();

    std::filesystem::path folder_;
    std::filesystem::path file_;
    bool onNetwork_;
    // One connection for every thread: a transaction begun by one thread must not take in
    // another thread's statements.
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string problem_;
};

} // namespace pondwise
