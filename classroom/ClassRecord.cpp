#include "ClassRecord.h"

#include "ServerConnection.h"

#include <algorithm>

namespace pondwise {
namespace {

using namespace std::chrono_literals;

// After the server failed to answer, reads make do with what is known for this long, so that a
// window asking again and again is never held by the network.
constexpr auto kQuietAfterFailure = 30s;
// How often the record's thread sends and reads when nothing asks it to, and how long it waits
// at most between tries while the server does not answer.
constexpr CourierThread::Timing kCourierTiming{20s, 2s, 60s};

} // namespace

ClassRecord::ClassRecord(std::string connection, std::filesystem::path folder, bool onNetwork)
    : connection_(std::move(connection)), sender_(connection_),
      outbox_(std::move(folder), onNetwork),
      reader_(connection_,
              [this](SendFailure why, const std::string& detail) { noteServer(why, detail); }),
      courier_([this] { return courierRound(); }, kCourierTiming) {}

ClassRecord::~ClassRecord() {
    {
        const std::lock_guard lock(mutex_);
        if (running_) {
            fileRunningGame();
        }
    }
    courier_.stop();
}

bool ClassRecord::open() {
    if (outbox_.isOpen()) {
        return true;
    }
    if (!outbox_.open()) {
        return false;
    }
    // The games a program left in play when it stopped in the middle of them are filed as they
    // stand; those of a program still playing on this outbox are left to it.
    const std::filesystem::path folder = outbox_.file().parent_path();
    run_ = std::make_unique<PlayingRun>(folder);
    outbox_.fileAbandoned([&](const std::string& run) {
        return run == run_->name() || PlayingRun::StillPlaying(folder, run);
    });
    // A game refused before is offered once more in each run: the server may have been put
    // right since.
    outbox_.retryRefused();
    const int waiting = outbox_.waitingCount();
    {
        const std::lock_guard lock(mutex_);
        state_.waiting = waiting;
    }
    keepNotedChildren();
    courier_.start();
    return true;
}

std::string ClassRecord::problem() const {
    if (std::string outboxProblem = outbox_.problem(); !outboxProblem.empty()) {
        return outboxProblem;
    }
    const std::lock_guard lock(mutex_);
    if (children_.empty()) {
        return childrenRead_ ? "the class's server lists no children yet"
                             : "no child of the class is known here yet: the class's server has "
                               "not answered";
    }
    return {};
}

std::string ClassRecord::localFile() const {
    return outbox_.file().string();
}

SharedRecordState ClassRecord::sharedState() const {
    const std::lock_guard lock(mutex_);
    SharedRecordState state = state_;
    state.childrenKnown = !children_.empty();
    return state;
}

void ClassRecord::setSharedStateHandler(std::function<void()> onChanged) {
    onStateChanged_.set(std::move(onChanged));
}

void ClassRecord::sendSoon() {
    courier_.hurry();
}

void ClassRecord::stateChanged() {
    onStateChanged_.tell();
}

void ClassRecord::noteServer(SendFailure why, const std::string& detail) {
    const bool answering = why != SendFailure::Unreachable && why != SendFailure::Untrusted;
    const bool tablesUnknown = why == SendFailure::UnknownSchema;
    const bool refused = why == SendFailure::Refused;
    const bool untrusted = why == SendFailure::Untrusted;
    const bool noSuchClass = why == SendFailure::NoSuchClass;
    bool changed = false;
    {
        const std::lock_guard lock(mutex_);
        changed = !state_.tried || state_.answering != answering ||
                  state_.tablesUnknown != tablesUnknown || state_.refused != refused ||
                  state_.untrusted != untrusted || state_.noSuchClass != noSuchClass;
        state_.tried = true;
        state_.answering = answering;
        state_.tablesUnknown = tablesUnknown;
        state_.refused = refused;
        state_.untrusted = untrusted;
        state_.noSuchClass = noSuchClass;
        state_.detail = Scrubber(connection_).clean(detail);
        if (!answering) {
            quietUntil_ = std::chrono::steady_clock::now() + kQuietAfterFailure;
        }
    }
    if (changed) {
        stateChanged();
    }
}

bool ClassRecord::courierRound() {
    std::set<std::int64_t> watched;
    int filingsBefore = 0;
    {
        const std::lock_guard lock(mutex_);
        watched = watched_;
        filingsBefore = filings_;
    }
    std::map<std::string, OutboxGame> waiting;
    for (OutboxGame& game : outbox_.waiting()) {
        waiting.emplace(game.id, std::move(game));
    }
    const SendResult sent = sender_.send(outbox_, [this, &waiting](const std::string& id) {
        const auto game = waiting.find(id);
        if (game != waiting.end()) {
            const std::lock_guard keep(mutex_);
            sentHere_.push_back(game->second);
        }
    });
    // A game refused alone says nothing of the server: the refusal is counted below.
    if (!waiting.empty() && (sent.failure != SendFailure::Other || sent.refused == 0)) {
        noteServer(sent.failure, sent.message);
    }
    if (readChildren()) {
        if (const auto chosen = chosenChild()) {
            watched.insert(chosen->id);
        }
        for (const std::int64_t child : watched) {
            readServer(child);
        }
    }
    int left = outbox_.waitingCount();
    const int refused = outbox_.refusedCount();

    bool waitingChanged = false;
    bool answering = false;
    {
        const std::lock_guard lock(mutex_);
        if (filings_ != filingsBefore) {
            // A game was filed while the outbox was being read: it is counted again, as
            // filing does, under the lock.
            left = outbox_.waitingCount();
        }
        waitingChanged = state_.waiting != left || state_.refusedGames != refused;
        state_.waiting = left;
        state_.refusedGames = refused;
        answering = state_.answering || !state_.tried;
    }
    if (waitingChanged) {
        stateChanged();
    }
    return answering;
}

bool ClassRecord::fileRunningGame() {
    const bool filed = outbox_.add(*running_).has_value();
    running_.reset();
    if (filed) {
        ++filings_;
        state_.waiting = std::max(0, state_.waiting) + 1;
    }
    return filed;
}

std::optional<std::int64_t> ClassRecord::addGame(int problemSet, int levelOffset,
                                                 std::int64_t startedAtMs, std::int64_t child) {
    // A game goes only to a child of the class: the server would refuse any other.
    const std::int64_t player = childOrChosen(child);
    bool filed = false;
    std::optional<std::int64_t> number;
    {
        const std::lock_guard lock(mutex_);
        if (running_) {
            filed = fileRunningGame();
        }
        if (player != 0) {
            OutboxGame game;
            game.id = NewGameId();
            game.childId = player;
            game.problemSet = problemSet;
            game.levelOffset = levelOffset;
            game.startedAtMs = startedAtMs;
            game.endedAtMs = startedAtMs;
            if (run_) {
                outbox_.startPlay(game, run_->name());
            }
            running_ = std::move(game);
            number = ++runningNumber_;
        }
    }
    if (filed) {
        sendSoon();
        stateChanged();
    }
    return number;
}

bool ClassRecord::addLanding(std::int64_t gameId, const std::array<LandedTadpole, 2>& tadpoles,
                             std::int32_t score, std::int64_t landedAtMs) {
    const std::lock_guard lock(mutex_);
    if (!running_ || gameId != runningNumber_) {
        return false;
    }
    std::vector<OutboxLanding> landed;
    for (const LandedTadpole& t : tadpoles) {
        landed.push_back(OutboxLanding{static_cast<int>(running_->landings.size() + landed.size()),
                                       landedAtMs, t.question, t.answer, t.outcome});
    }
    running_->landings.insert(running_->landings.end(), landed.begin(), landed.end());
    // As at home, a game that never reaches its end still counts with its score so far.
    running_->score = score;
    running_->endedAtMs = landedAtMs;
    // Kept on disk at once, as the home record keeps each landing, so that it outlives a crash.
    outbox_.playLandings(running_->id, landed, score, landedAtMs);
    return true;
}

bool ClassRecord::finishGame(std::int64_t gameId, std::int32_t score, std::int64_t endedAtMs) {
    bool filed = false;
    {
        const std::lock_guard lock(mutex_);
        if (!running_ || gameId != runningNumber_) {
            return false;
        }
        running_->score = score;
        running_->endedAtMs = endedAtMs;
        running_->finished = true;
        filed = fileRunningGame();
    }
    sendSoon();
    stateChanged();
    return filed;
}

} // namespace pondwise
