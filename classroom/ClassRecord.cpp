#include "ClassRecord.h"

#include "ClassService.h"
#include "ConnectionFailure.h"
#include "ServerConnection.h"

#include <algorithm>
#include <pqxx/pqxx>
#include <sstream>
#include <unordered_set>

namespace pondwise {
namespace {

using namespace std::chrono_literals;

// A copy of the server read longer ago than this is read again on the record's thread.
constexpr auto kFreshFor = 10s;
// After the server failed to answer, reads make do with what is known for this long, so that a
// window asking again and again is never held by the network.
constexpr auto kQuietAfterFailure = 30s;
// How often the record's thread sends and reads when nothing asks it to, and how long it waits
// at most between tries while the server does not answer.
constexpr auto kRound = 20s;
constexpr auto kFirstRetry = 2s;
constexpr auto kLongestRetry = 60s;

constexpr const char* kChildrenNote = "class_children";
constexpr const char* kChosenNote = "chosen_child";
const std::string kDrillNotePrefix = "weak_drill:";

// One child a line: the number, a tab, the name with its backslashes, tabs and line ends
// escaped.
std::string ChildrenText(const std::vector<Child>& children) {
    std::string text;
    for (const Child& child : children) {
        text += std::to_string(child.id) + "\t";
        for (const char c : child.name) {
            switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                text += c;
            }
        }
        text += "\n";
    }
    return text;
}

std::vector<Child> ChildrenOf(const std::string& text) {
    std::vector<Child> children;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        Child child;
        try {
            child.id = std::stoll(line.substr(0, tab));
        } catch (const std::exception&) {
            continue;
        }
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char escaped = line[++i];
                child.name += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                child.name += line[i];
            }
        }
        children.push_back(std::move(child));
    }
    return children;
}

bool OfChild(const OutboxGame& game, std::int64_t child) {
    return child == kEveryChild || game.childId == child;
}

} // namespace

// The connection reads go through, kept between them.
struct ClassRecord::Reader {
    explicit Reader(const std::string& connection) : server(connection) {}
    pqxx::connection server;
};

ClassRecord::ClassRecord(std::string connection, std::filesystem::path folder, bool onNetwork)
    : connection_(std::move(connection)), sender_(connection_),
      outbox_(std::move(folder), onNetwork) {}

ClassRecord::~ClassRecord() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (running_) {
            fileRunningGame();
        }
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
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
        if (const auto noted = outbox_.note(kChildrenNote)) {
            children_ = ChildrenOf(*noted);
        }
        state_.waiting = waiting;
    }
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { courier(); });
    }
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
    const std::lock_guard lock(mutex_);
    onStateChanged_ = std::move(onChanged);
}

void ClassRecord::sendSoon() {
    {
        const std::lock_guard lock(mutex_);
        soon_ = true;
    }
    wake_.notify_all();
}

void ClassRecord::stateChanged() {
    std::function<void()> tell;
    {
        const std::lock_guard lock(mutex_);
        tell = onStateChanged_;
    }
    if (tell) {
        tell();
    }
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

bool ClassRecord::withServer(const std::function<void(Reader&)>& read) {
    const std::lock_guard use(serverMutex_);
    const std::string options = WithServerTimeouts(connection_);
    // A connection kept from before may have been cut (the server restarted): it is tried once
    // more on a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool kept = reader_ != nullptr;
        try {
            if (!reader_) {
                reader_ = std::make_unique<Reader>(options);
                {
                    // A server slow to read a whole class gives up before a window waits long.
                    pqxx::nontransaction session(reader_->server);
                    session.exec("SET statement_timeout = 10000");
                }
                const bool known = [this] {
                    pqxx::read_transaction check(reader_->server);
                    const pqxx::result version = check.exec("SELECT version FROM pondwise_schema");
                    return version.size() == 1 && !version[0][0].is_null() &&
                           version[0][0].as<int>() == kServerSchemaVersion;
                }();
                if (!known) {
                    reader_.reset();
                    noteServer(SendFailure::UnknownSchema,
                               "the server's tables are not Pondwise schema version " +
                                   std::to_string(kServerSchemaVersion));
                    return false;
                }
            }
            read(*reader_);
            noteServer(SendFailure::None, {});
            return true;
        } catch (const pqxx::broken_connection& e) {
            const bool connecting = reader_ == nullptr;
            reader_.reset();
            if (kept) {
                continue;
            }
            noteServer(connecting ? SendFailureOf(WhyNoConnection(options))
                                  : SendFailure::Unreachable,
                       e.what());
        } catch (const pqxx::undefined_table&) {
            reader_.reset();
            noteServer(SendFailure::UnknownSchema, "the server holds no Pondwise tables");
        } catch (const std::exception& e) {
            reader_.reset();
            const SendFailure why = SendFailureOf(StatementFailure(e));
            noteServer(why == SendFailure::Other ? SendFailure::Unreachable : why, e.what());
        }
        return false;
    }
    return false;
}

bool ClassRecord::readChildren() {
    std::vector<Child> read;
    const bool done = withServer([&read](Reader& reader) {
        pqxx::read_transaction transaction(reader.server);
        for (const auto& row : transaction.exec("SELECT id, name FROM children ORDER BY id")) {
            read.push_back(Child{row[0].as<std::int64_t>(), row[1].as<std::string>(), false});
        }
    });
    if (!done) {
        return false;
    }
    bool changed = false;
    {
        const std::lock_guard lock(mutex_);
        changed = !childrenRead_ || ChildrenText(read) != ChildrenText(children_);
        children_ = read;
        childrenRead_ = true;
    }
    if (changed) {
        // Known the next time this machine starts, when the server may not answer.
        outbox_.setNote(kChildrenNote, ChildrenText(read));
    }
    return true;
}

bool ClassRecord::readServer(std::int64_t child) {
    std::vector<OutboxGame> games;
    const bool done = withServer([&games, child](Reader& reader) {
        pqxx::work transaction(reader.server);
        // The games and their landings as of one moment, a game arriving between them aside.
        transaction.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
        const pqxx::result gameRows = transaction.exec_params(
            "SELECT id::text, child_id, problem_set, level_offset, started_at_ms, ended_at_ms, "
            "score, finished FROM games " +
                std::string(child == kEveryChild ? "WHERE $1::bigint IS NOT NULL "
                                                 : "WHERE child_id = $1 ") +
                "ORDER BY started_at_ms, id",
            child);
        std::map<std::string, std::size_t> byId;
        for (const auto& row : gameRows) {
            OutboxGame game;
            game.id = row[0].as<std::string>();
            game.childId = row[1].as<std::int64_t>();
            game.problemSet = row[2].as<int>();
            game.levelOffset = row[3].as<int>();
            game.startedAtMs = row[4].as<std::int64_t>();
            game.endedAtMs = row[5].as<std::int64_t>();
            game.score = row[6].as<std::int32_t>();
            game.finished = row[7].as<bool>();
            byId.emplace(game.id, games.size());
            games.push_back(std::move(game));
        }
        const pqxx::result landingRows = transaction.exec_params(
            "SELECT game_id::text, seq, landed_at_ms, question, answer, outcome FROM landings " +
                std::string(child == kEveryChild ? "WHERE $1::bigint IS NOT NULL "
                                                 : "WHERE child_id = $1 ") +
                "ORDER BY game_id, seq",
            child);
        for (const auto& row : landingRows) {
            const auto game = byId.find(row[0].as<std::string>());
            if (game == byId.end()) {
                continue;
            }
            const int outcome = row[5].as<int>();
            if (outcome < 0 || outcome > static_cast<int>(FactOutcome::NoMotherYet)) {
                continue;
            }
            games[game->second].landings.push_back(
                OutboxLanding{row[1].as<int>(), row[2].as<std::int64_t>(), row[3].as<std::string>(),
                              row[4].as<std::string>(), static_cast<FactOutcome>(outcome)});
        }
        transaction.commit();
    });
    if (!done) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    serverGames_[child] = ServerGames{std::move(games), std::chrono::steady_clock::now()};
    return true;
}

void ClassRecord::courier() {
    auto retry = kFirstRetry;
    std::unique_lock lock(mutex_);
    // The first round at once: the children and the chosen child's games are read before the
    // menus ask for them.
    bool first = true;
    for (;;) {
        if (!first) {
            const bool answering = state_.answering || !state_.tried;
            wake_.wait_for(
                lock, answering ? std::chrono::duration_cast<std::chrono::seconds>(kRound) : retry,
                [this] { return stopping_ || soon_; });
        }
        first = false;
        if (stopping_) {
            return;
        }
        soon_ = false;
        std::set<std::int64_t> watched = watched_;
        const int filingsBefore = filings_;
        lock.unlock();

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

        lock.lock();
        if (filings_ != filingsBefore) {
            // A game was filed while the outbox was being read: it is counted again, as
            // filing does, under the lock.
            left = outbox_.waitingCount();
        }
        const bool waitingChanged = state_.waiting != left || state_.refusedGames != refused;
        state_.waiting = left;
        state_.refusedGames = refused;
        retry = state_.answering ? kFirstRetry
                                 : std::min<std::chrono::seconds>(retry * 2, kLongestRetry);
        if (waitingChanged) {
            lock.unlock();
            stateChanged();
            lock.lock();
        }
    }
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

std::vector<Child> ClassRecord::knownChildren() {
    std::vector<Child> children;
    {
        const std::lock_guard lock(mutex_);
        children = children_;
    }
    for (Child& child : children) {
        child.weakDrill = outbox_.note(kDrillNotePrefix + std::to_string(child.id)) == "1";
    }
    return children;
}

std::int64_t ClassRecord::childOrChosen(std::int64_t child) {
    // The first game of a machine new to the class may come before the record's thread has read
    // the children.
    const std::vector<Child> children = ClassRecord::children();
    if (std::any_of(children.begin(), children.end(),
                    [child](const Child& c) { return c.id == child; })) {
        return child;
    }
    if (const auto chosen = chosenChild()) {
        return chosen->id;
    }
    return 0;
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

std::vector<Child> ClassRecord::children() {
    bool read = false;
    bool quiet = false;
    {
        const std::lock_guard lock(mutex_);
        read = childrenRead_;
        quiet = std::chrono::steady_clock::now() < quietUntil_;
    }
    if (!read && !quiet) {
        readChildren();
    }
    return knownChildren();
}

std::optional<Child> ClassRecord::chosenChild() {
    const std::vector<Child> children = knownChildren();
    if (children.empty()) {
        return std::nullopt;
    }
    if (const auto noted = outbox_.note(kChosenNote)) {
        for (const Child& child : children) {
            if (std::to_string(child.id) == *noted) {
                return child;
            }
        }
    }
    return children.front();
}

bool ClassRecord::chooseChild(std::int64_t child) {
    const std::vector<Child> children = knownChildren();
    if (std::none_of(children.begin(), children.end(),
                     [child](const Child& c) { return c.id == child; })) {
        return false;
    }
    const bool noted = outbox_.setNote(kChosenNote, std::to_string(child));
    sendSoon();
    return noted;
}

std::optional<std::int64_t> ClassRecord::addChild(const std::string&) {
    return std::nullopt;
}

bool ClassRecord::renameChild(std::int64_t, const std::string&) {
    return false;
}

bool ClassRecord::deleteChild(std::int64_t) {
    return false;
}

bool ClassRecord::setWeakDrill(std::int64_t child, bool on) {
    return outbox_.setNote(kDrillNotePrefix + std::to_string(child), on ? "1" : "0");
}

GameListReads ClassRecord::readsOf(std::int64_t child) {
    // One child's games are kept fresh by the record's thread. The whole class's (every child
    // together, for a spreadsheet) is read only when asked for: kept fresh on every machine of a
    // class, it would have each of them read the class every round.
    const bool wholeClass = child == kEveryChild;
    bool readNow = false;
    {
        const std::lock_guard lock(mutex_);
        const auto known = serverGames_.find(child);
        const bool stale = known != serverGames_.end() &&
                           std::chrono::steady_clock::now() - known->second.readAt > kFreshFor;
        const bool quiet = std::chrono::steady_clock::now() < quietUntil_;
        readNow = !quiet && (known == serverGames_.end() || (stale && wholeClass));
        if (!wholeClass) {
            watched_.insert(child);
            soon_ = soon_ || stale;
        }
    }
    if (readNow) {
        readServer(child);
    }
    wake_.notify_all();

    std::vector<OutboxGame> waiting = outbox_.waiting();
    std::vector<OutboxGame> games;
    std::map<std::int64_t, std::string> names;
    {
        const std::lock_guard lock(mutex_);
        std::unordered_set<std::string> ids;
        if (const auto known = serverGames_.find(child); known != serverGames_.end()) {
            games = known->second.games;
        }
        for (const OutboxGame& game : games) {
            ids.insert(game.id);
        }
        const auto take = [&](const OutboxGame& game) {
            if (OfChild(game, child) && (game.id.empty() || ids.insert(game.id).second)) {
                games.push_back(game);
            }
        };
        for (const OutboxGame& game : sentHere_) {
            take(game);
        }
        for (const OutboxGame& game : waiting) {
            take(game);
        }
        if (running_) {
            take(*running_);
        }
        for (const Child& c : children_) {
            names.emplace(c.id, c.name);
        }
    }
    std::stable_sort(games.begin(), games.end(), [](const OutboxGame& a, const OutboxGame& b) {
        return a.startedAtMs < b.startedAtMs;
    });
    return GameListReads(std::move(games), std::move(names));
}

std::vector<FactCounts> ClassRecord::factCounts(int problemSet, std::int64_t child) {
    return readsOf(child).factCounts(problemSet, child);
}

std::vector<GameScore> ClassRecord::lastGames(int problemSet, int count, std::int64_t child) {
    return readsOf(child).lastGames(problemSet, count, child);
}

std::vector<MissedFact> ClassRecord::missedFacts(int problemSet, int games, std::int64_t child) {
    return readsOf(child).missedFacts(problemSet, games, child);
}

PlayTotals ClassRecord::totalsSince(std::int64_t sinceMs, std::int64_t untilMs,
                                    std::int64_t child) {
    return readsOf(child).totalsSince(sinceMs, untilMs, child);
}

int ClassRecord::gameCount(std::int64_t child) {
    return readsOf(child).gameCount(child);
}

std::optional<int> ClassRecord::newestGameSet(std::int64_t child) {
    return readsOf(child).newestGameSet(child);
}

std::vector<FactMeetings> ClassRecord::factMeetings(std::int64_t child, int problemSet) {
    return readsOf(child).factMeetings(child, problemSet);
}

// The class read once, as a whole, then each child's facts from it: watching every child instead
// would have each machine of the class read the whole class every round.
std::vector<std::vector<FactMeetings>> ClassRecord::othersFactMeetings(std::int64_t except,
                                                                       int problemSet) {
    const GameListReads reads = readsOf(kEveryChild);
    std::vector<std::vector<FactMeetings>> others;
    for (const Child& other : knownChildren()) {
        if (other.id != except) {
            if (std::vector<FactMeetings> facts = reads.factMeetings(other.id, problemSet);
                !facts.empty()) {
                others.push_back(std::move(facts));
            }
        }
    }
    return others;
}

void ClassRecord::forEachLanding(const std::function<void(const StoredLanding&)>& visit) {
    readsOf(kEveryChild).forEachLanding(visit);
}

} // namespace pondwise
