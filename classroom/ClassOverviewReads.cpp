// What the teacher's view reads of the class: its children, their newest games, and what the
// memory model makes of each child's meetings with each fact of the sets asked for.
#include "ClassServer.h"
#include "LandingObserver.h"
#include "ParallelFor.h"

#include <algorithm>
#include <exception>
#include <pqxx/pqxx>
#include <string_view>
#include <unordered_map>

namespace pondwise {
namespace {

// The landings the model reads of one set: those that had a mother on the board, by child, each
// fact's oldest first (a fact met twice in one millisecond in the order it was played).
constexpr const char* kMeetings = "SELECT child_id, question, landed_at_ms, outcome FROM landings "
                                  "WHERE problem_set = $1 AND outcome IN ($2, $3) "
                                  "ORDER BY child_id, question, landed_at_ms, game_id, seq";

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

} // namespace

ClassAnswer<ClassOverview> ClassServer::readClass(std::int64_t nowMs, const std::vector<int>& sets,
                                                  const ProblemSetSource& problemSets) {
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
    const ClassOutcome fetched = guarded([&](pqxx::connection_base& db) {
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
        return ClassAnswer<ClassOverview>(fetched);
    }

    const std::size_t setCount = chosen.size();
    std::vector<SetReading> readings(read.children.size() * setCount);
    try {
        // The model's work on each child's record is most of the time a class takes to read.
        ParallelFor(readings.size(), [&](std::size_t task) {
            const std::size_t child = task / setCount;
            const std::size_t s = task % setCount;
            readings[task] = ReadSet(chosen[s], records[child][s], facts[s], nowMs);
        });
    } catch (const std::exception&) {
        // Out of memory, or out of threads.
        return ClassAnswer<ClassOverview>(ClassOutcome{
            ClassFailure::Other, "the class's record could not be read: out of memory"});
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
    return ClassAnswer<ClassOverview>(ClassOutcome{}, std::move(read));
}

ClassAnswer<ClassOverview> ClassServer::readClassShowing(std::int64_t nowMs, std::optional<int> set,
                                                         const ProblemSetSource& problemSets) {
    if (!set || !IsClassSet(*set)) {
        // The children and the newest game alone: no landing is read for it.
        const ClassAnswer<ClassOverview> names = readClass(nowMs, {}, problemSets);
        if (!names.ok()) {
            return names;
        }
        set = names.value.newestSet.value_or(kProblemSetChoices.front().number);
    }
    return readClass(nowMs, {*set}, problemSets);
}

} // namespace pondwise
