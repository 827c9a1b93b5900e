#include "ClassOverview.h"

#include "ConnectionFailure.h"
#include "LandingObserver.h"
#include "ServerConnection.h"
#include "ServerSchema.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <exception>
#include <pqxx/pqxx>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace pondwise {

namespace {

// A statement the server has not answered in this long is given up: the teacher is told, and
// the window is free again. A year's class takes the server a tenth of a second per set.
constexpr const char* kSlowServerOptions = "-c statement_timeout=30000";

// The landings the model reads of one set: those that had a mother on the board, by child, each
// fact's oldest first (a fact met twice in one millisecond in the order it was played).
constexpr const char* kMeetings = "SELECT child_id, question, landed_at_ms, outcome FROM landings "
                                  "WHERE problem_set = $1 AND outcome IN ($2, $3) "
                                  "ORDER BY child_id, question, landed_at_ms, game_id, seq";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

ClassFailure ClassFailureOf(ServerFailure failure) {
    switch (failure) {
    case ServerFailure::None:
        return ClassFailure::None;
    case ServerFailure::Unreachable:
        return ClassFailure::Unreachable;
    case ServerFailure::Untrusted:
        return ClassFailure::Untrusted;
    case ServerFailure::LoginRefused:
        return ClassFailure::LoginRefused;
    case ServerFailure::NoSuchClass:
        return ClassFailure::NoSuchClass;
    case ServerFailure::UnknownSchema:
        return ClassFailure::UnknownSchema;
    case ServerFailure::NotAllowed:
        return ClassFailure::NotAllowed;
    case ServerFailure::GameRefused:
    case ServerFailure::Other:
        break;
    }
    return ClassFailure::Other;
}

// One set's facts, read once on the caller's thread so that the model's threads never call the
// caller's source.
struct SetFacts {
    std::string text;
    std::vector<std::string> questions;
    std::unordered_map<std::string, std::size_t> index;
};

SetFacts FactsOf(int problemSet, const ProblemSetSource& problemSets) {
    SetFacts facts;
    facts.text = std::string(ProblemSetTextOf(problemSet, problemSets));
    ParseProblemSet(facts.text, [&facts](const ProblemItem& item) {
        if (facts.index.emplace(item.question, facts.questions.size()).second) {
            facts.questions.push_back(item.question);
        }
        return true;
    });
    return facts;
}

// What the model makes of one child's set: the tally, and which of the set's facts the child
// has weak or due.
struct SetReading {
    KnowledgeTally tally;
    std::vector<char> needed;
};

SetReading ReadSet(int problemSet, const std::vector<FactMeetings>& record, const SetFacts& facts,
                   std::int64_t nowMs) {
    SetReading reading;
    const std::map<std::string, FactReading> readings = ReadFacts(record, nowMs);
    const std::string_view text = facts.text;
    reading.tally = TallyKnowledge(problemSet, readings, [text](int) { return text; });
    reading.needed.assign(facts.questions.size(), 0);
    for (const auto& [question, fact] : readings) {
        const auto at = facts.index.find(question);
        if (at != facts.index.end() &&
            (fact.state == FactState::Weak || fact.state == FactState::Due)) {
            reading.needed[at->second] = 1;
        }
    }
    return reading;
}

// Runs `task(i)` for every i below `count` on as many threads as the machine has cores: the
// model's work on each child's record is most of the time a class takes to read.
template <typename Task> void InParallel(std::size_t count, const Task& task) {
    const std::size_t workers =
        std::min<std::size_t>(count, std::max(1U, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            task(i);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& t : threads) {
        t.join();
    }
}

} // namespace

struct ClassServer::Connection {
    explicit Connection(const std::string& options) : db(options) {}
    pqxx::connection db;
};

ClassServer::ClassServer(std::string service) : service_(std::move(service)) {}

ClassServer::~ClassServer() = default;

bool ClassServer::loggedIn() const {
    return connection_ != nullptr;
}

void ClassServer::logOut() {
    connection_.reset();
    user_.clear();
    teacher_ = false;
}

ClassOutcome ClassServer::logIn(const std::string& user, const std::string& password) {
    logOut();
    // Without a name or a password libpq would log in with the service's own, or the passfile's:
    // a classroom machine's pupil login, not the teacher's.
    if (Trimmed(user).empty()) {
        return {ClassFailure::LoginRefused, "no login name was given"};
    }
    if (password.empty()) {
        return {ClassFailure::LoginRefused, "no password was given"};
    }
    const std::string options = WithServerTimeouts(ClassConnection(
        {{"user", user}, {"password", password}, {"options", kSlowServerOptions}}, service_));
    const Scrubber scrubber(options);
    const auto fail = [&scrubber](ClassFailure failure, const std::string& message) {
        return ClassOutcome{failure, scrubber.clean(message)};
    };
    if (!scrubber.readable()) {
        return fail(ClassFailure::Other, "the connection settings cannot be read");
    }
    std::unique_ptr<Connection> opened;
    try {
        opened = std::make_unique<Connection>(options);
    } catch (const pqxx::broken_connection& e) {
        return fail(ClassFailureOf(WhyNoConnection(options)), e.what());
    } catch (const std::exception& e) {
        return fail(ClassFailure::Other, e.what());
    } catch (...) {
        return fail(ClassFailure::Other, "the server could not be reached");
    }
    bool teacher = false;
    try {
        pqxx::read_transaction txn(opened->db);
        if (const auto mismatch = ServerSchemaMismatch(txn)) {
            return fail(ClassFailure::UnknownSchema, *mismatch);
        }
        // Whatever the class's groups are named: a teacher's login keeps the list of children.
        teacher = txn.exec1("SELECT has_table_privilege('children', 'DELETE')")[0].as<bool>();
    } catch (const pqxx::insufficient_privilege& e) {
        // A login of the server that is not one of the class's.
        return fail(ClassFailure::LoginRefused, e.what());
    } catch (const pqxx::broken_connection& e) {
        return fail(ClassFailure::Unreachable, e.what());
    } catch (const std::exception& e) {
        return fail(ClassFailure::Other, e.what());
    } catch (...) {
        return fail(ClassFailure::Other, "the server's answer could not be read");
    }
    connection_ = std::move(opened);
    user_ = user;
    teacher_ = teacher;
    return {};
}

template <typename Work> ClassOutcome ClassServer::guarded(Work&& work) {
    if (!connection_) {
        return {ClassFailure::Unreachable, "not logged in"};
    }
    try {
        return work(connection_->db);
    } catch (const pqxx::broken_connection& e) {
        // Never used again: libpqxx would make it anew behind the teacher's back, with the
        // password it keeps for that. The window asks for the password again instead.
        logOut();
        return {ClassFailure::Unreachable, e.what()};
    } catch (const pqxx::in_doubt_error& e) {
        // Whether the server committed is unknown; the list read afresh after logging in again
        // shows it.
        logOut();
        return {ClassFailure::Unreachable, e.what()};
    } catch (const pqxx::insufficient_privilege& e) {
        return {ClassFailure::NotAllowed, e.what()};
    } catch (const pqxx::undefined_table& e) {
        return {ClassFailure::UnknownSchema, e.what()};
    } catch (const std::exception& e) {
        return {ClassFailure::Other, e.what()};
    } catch (...) {
        return {ClassFailure::Other, "the server's answer could not be read"};
    }
}

ClassOutcome ClassServer::load(ClassOverview& overview, std::int64_t nowMs,
                               const std::vector<int>& sets, const ProblemSetSource& problemSets) {
    std::vector<int> chosen;
    for (const int set : sets) {
        if (IsClassSet(set) && std::find(chosen.begin(), chosen.end(), set) == chosen.end()) {
            chosen.push_back(set);
        }
    }
    std::vector<SetFacts> facts;
    for (const int set : chosen) {
        facts.push_back(FactsOf(set, problemSets));
    }
    ClassOverview read;
    // Each child's meetings of each chosen set: records[child][index in `chosen`].
    std::vector<std::vector<std::vector<FactMeetings>>> records;
    const ClassOutcome fetched = guarded([&](pqxx::connection& db) {
        // One snapshot for every read: a child added or a game sent meanwhile shows whole or not
        // at all.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> txn(db, "class view");
        std::unordered_map<std::int64_t, std::size_t> byId;
        for (const auto& row : txn.exec("SELECT id, name FROM children ORDER BY id")) {
            ClassChild child;
            child.id = row[0].as<std::int64_t>();
            child.name = row[1].as<std::string>();
            byId.emplace(child.id, read.children.size());
            read.children.push_back(std::move(child));
        }
        for (const auto& row :
             txn.exec("SELECT child_id, max(ended_at_ms) FROM games GROUP BY child_id")) {
            const auto at = byId.find(row[0].as<std::int64_t>());
            if (at != byId.end() && !row[1].is_null()) {
                read.children[at->second].lastPlayedMs = row[1].as<std::int64_t>();
            }
        }
        const pqxx::result newest =
            txn.exec("SELECT problem_set FROM games ORDER BY ended_at_ms DESC, started_at_ms DESC "
                     "LIMIT 1");
        if (!newest.empty() && IsClassSet(newest[0][0].as<int>())) {
            read.newestSet = newest[0][0].as<int>();
        }
        records.assign(read.children.size(), std::vector<std::vector<FactMeetings>>(chosen.size()));
        for (std::size_t s = 0; s < chosen.size(); ++s) {
            const pqxx::result meetings =
                txn.exec_params(kMeetings, chosen[s], static_cast<int>(FactOutcome::Met),
                                static_cast<int>(FactOutcome::Missed));
            std::int64_t lastChild = 0;
            std::vector<FactMeetings>* record = nullptr;
            for (const auto& row : meetings) {
                const auto childId = row[0].as<std::int64_t>();
                if (record == nullptr || childId != lastChild) {
                    const auto at = byId.find(childId);
                    if (at == byId.end()) {
                        record = nullptr;
                        continue;
                    }
                    lastChild = childId;
                    record = &records[at->second][s];
                }
                const pqxx::field question = row[1];
                const std::string_view text(question.c_str(), question.size());
                if (record->empty() || record->back().question != text) {
                    record->push_back(FactMeetings{std::string(text), {}});
                }
                record->back().oldestFirst.push_back(
                    {row[2].as<std::int64_t>(),
                     row[3].as<int>() == static_cast<int>(FactOutcome::Met)});
                ++read.meetings;
            }
        }
        txn.commit();
        return ClassOutcome{};
    });
    if (!fetched.ok()) {
        return fetched;
    }

    const std::size_t setCount = chosen.size();
    std::vector<SetReading> readings(read.children.size() * setCount);
    std::atomic<bool> failed{false};
    InParallel(readings.size(), [&](std::size_t task) {
        const std::size_t child = task / setCount;
        const std::size_t s = task % setCount;
        try {
            readings[task] = ReadSet(chosen[s], records[child][s], facts[s], nowMs);
        } catch (...) {
            failed = true;
        }
    });
    if (failed) {
        return {ClassFailure::Other, "the class's record could not be read: out of memory"};
    }
    for (std::size_t s = 0; s < setCount; ++s) {
        const std::size_t set = ClassSetIndex(chosen[s]);
        read.read[set] = true;
        std::vector<FactNeed>& needs = read.needs[set];
        for (const std::string& question : facts[s].questions) {
            needs.push_back(FactNeed{question, 0, 0});
        }
        for (std::size_t child = 0; child < read.children.size(); ++child) {
            const SetReading& reading = readings[child * setCount + s];
            read.children[child].knowledge[set] = reading.tally;
            for (std::size_t fact = 0; fact < needs.size(); ++fact) {
                needs[fact].children += reading.needed[fact];
            }
        }
        for (FactNeed& need : needs) {
            need.share = read.children.empty() ? 0.0
                                               : static_cast<double>(need.children) /
                                                     static_cast<double>(read.children.size());
        }
    }
    overview = std::move(read);
    return {};
}

ClassOutcome ClassServer::open(ClassOverview& overview, std::int64_t nowMs, std::optional<int> set,
                               const ProblemSetSource& problemSets) {
    if (!set || !IsClassSet(*set)) {
        // The children and the newest game alone: no landing is read for it.
        ClassOverview names;
        const ClassOutcome read = load(names, nowMs, {}, problemSets);
        if (!read.ok()) {
            return read;
        }
        set = names.newestSet.value_or(kProblemSetChoices.front().number);
    }
    return load(overview, nowMs, {*set}, problemSets);
}

ClassOutcome ClassServer::addChild(const std::string& name, std::int64_t* added) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) {
        return {ClassFailure::EmptyName, "a child's name cannot be empty"};
    }
    return guarded([&](pqxx::connection& db) {
        pqxx::work txn(db, "add child");
        const std::int64_t id =
            txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id", trimmed)[0]
                .as<std::int64_t>();
        txn.commit();
        if (added != nullptr) {
            *added = id;
        }
        return ClassOutcome{};
    });
}

ClassOutcome ClassServer::renameChild(std::int64_t child, const std::string& name) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) {
        return {ClassFailure::EmptyName, "a child's name cannot be empty"};
    }
    return guarded([&](pqxx::connection& db) {
        pqxx::work txn(db, "rename child");
        const pqxx::result changed =
            txn.exec_params("UPDATE children SET name = $1 WHERE id = $2", trimmed, child);
        txn.commit();
        if (changed.affected_rows() == 0) {
            return ClassOutcome{ClassFailure::NoSuchChild, "the child is not on the server"};
        }
        return ClassOutcome{};
    });
}

ClassOutcome ClassServer::removeChild(std::int64_t child) {
    return guarded([&](pqxx::connection& db) {
        pqxx::work txn(db, "remove child");
        const pqxx::result removed = txn.exec_params("DELETE FROM children WHERE id = $1", child);
        txn.commit();
        if (removed.affected_rows() == 0) {
            return ClassOutcome{ClassFailure::NoSuchChild, "the child is not on the server"};
        }
        return ClassOutcome{};
    });
}

} // namespace pondwise
