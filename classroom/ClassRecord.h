#pragma once

#include "ChangeCallback.h"
#include "ClassServerReader.h"
#include "CourierThread.h"
#include "GameListReads.h"
#include "GameOutbox.h"
#include "OutboxSender.h"
#include "PlayingRun.h"
#include "SharedRecord.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pondwise {

// A class's record on its PostgreSQL server, as one machine of the class sees it. The game's
// games go to this machine's outbox when they end, and a thread of the record's own hands them
// to the server as soon as it answers, retrying while it does not. Reads join what the server
// holds with the games still waiting here and the game being played, so a game played offline
// counts at once. The server is read on the record's thread too, ahead of need: a read on the
// window's thread waits on the network only for a child never read before, and not at all for a
// while after the server failed to answer. The children are the teacher's; this machine only
// picks one, and keeps its own choices (the child chosen, each child's drill switch) and the last
// list of children seen in the outbox's file.
class ClassRecord : public SharedRecord {
  public:
    // `connection` is a libpq connection string (ClassConnection()); `folder` is where the
    // outbox's file goes, `onNetwork` whether that folder is on a network file system.
    ClassRecord(std::string connection, std::filesystem::path folder, bool onNetwork);
    // Keeps a game still being played in the outbox, unfinished, as the home record would have it.
    ~ClassRecord() override;
    ClassRecord(const ClassRecord&) = delete;
    ClassRecord& operator=(const ClassRecord&) = delete;

    bool open() override;
    [[nodiscard]] std::string problem() const override;
    [[nodiscard]] std::string localFile() const override;
    [[nodiscard]] SharedRecordState sharedState() const override;
    void setSharedStateHandler(std::function<void()> onChanged) override;
    // Asks the record's thread to send and read the server now rather than at its next round.
    void sendSoon();

    std::optional<std::int64_t> addGame(int problemSet, int levelOffset, std::int64_t startedAtMs,
                                        std::int64_t child = kFirstChild) override;
    bool addLanding(std::int64_t gameId, const std::array<LandedTadpole, 2>& tadpoles,
                    std::int32_t score, std::int64_t landedAtMs) override;
    bool finishGame(std::int64_t gameId, std::int32_t score, std::int64_t endedAtMs) override;

    [[nodiscard]] std::vector<Child> children() override;
    [[nodiscard]] std::optional<Child> chosenChild() override;
    bool chooseChild(std::int64_t child) override;
    // The list of children is the teacher's, kept on the server through the class window: a
    // machine of the class changes none of it, and says so, so that the children menu offers no
    // change. Adding, renaming and deleting are refused (nothing, false) rather than sent.
    [[nodiscard]] bool canChangeChildren() const override { return false; }
    std::optional<std::int64_t> addChild(const std::string& name) override;
    bool renameChild(std::int64_t child, const std::string& name) override;
    bool deleteChild(std::int64_t child) override;
    // Each machine's own choice, kept in its outbox's notes.
    bool setWeakDrill(std::int64_t child, bool on) override;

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
    [[nodiscard]] std::vector<std::vector<FactMeetings>>
    othersFactMeetings(std::int64_t except, int problemSet) override;
    void forEachLanding(const std::function<void(const StoredLanding&)>& visit) override;

  private:
    using SteadyTime = std::chrono::steady_clock::time_point;
    struct ServerGames {
        std::vector<OutboxGame> games;
        SteadyTime readAt;
    };

    // Everything known of the child's games (every child's for kEveryChild), oldest first.
    GameListReads readsOf(std::int64_t child);
    // The server's children and the child's games, read now and kept; false when they could not
    // be read.
    bool readServer(std::int64_t child);
    bool readChildren();
    // How the server answered the last try: `why` it failed, or SendFailure::None.
    void noteServer(SendFailure why, const std::string& detail);
    // One round of the courier's thread: sends what waits, reads what is watched; whether the
    // server answered.
    bool courierRound();
    void stateChanged();
    // Files the game being played, as it stands, in the outbox; under `mutex_`.
    bool fileRunningGame();
    [[nodiscard]] std::int64_t childOrChosen(std::int64_t child);
    [[nodiscard]] std::vector<Child> knownChildren();
    // The children last seen on the server, as the outbox's notes keep them.
    void keepNotedChildren();

    std::string connection_;
    OutboxSender sender_;
    GameOutbox outbox_;
    ClassServerReader reader_;

    mutable std::mutex mutex_;
    // After the server failed to answer, reads make do with what is known until then.
    SteadyTime quietUntil_{};
    SharedRecordState state_;
    // Games filed since the record opened: a count of the outbox taken on the courier's thread
    // is stale when a game was filed while it was being taken.
    int filings_ = 0;
    ChangeCallback onStateChanged_;
    std::vector<Child> children_;
    bool childrenRead_ = false;
    std::map<std::int64_t, ServerGames> serverGames_;
    // Children whose games the record's thread keeps fresh: those read lately.
    std::set<std::int64_t> watched_;
    // Games this run has handed to the server: counted even while the server's copy is not read
    // back yet.
    std::vector<OutboxGame> sentHere_;
    std::optional<OutboxGame> running_;
    std::int64_t runningNumber_ = 0;
    // This program's mark on the games it has in play in the outbox; made when the outbox opens.
    std::unique_ptr<PlayingRun> run_;
    // Last, so that it stops before anything its rounds use is gone.
    CourierThread courier_;
};

} // namespace pondwise
