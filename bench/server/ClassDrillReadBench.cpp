// How long one child's drill takes to read at a game's start when the class's record is on its
// server: a year's class (40 children, 200 games of 25 landings each) on a private server
// (with_private_postgres.sh), one child's record read through a classroom machine's record and
// the drill prepared from it, and what the class is like read as the drill reads it beside the
// game (the whole class at once). Prints figures; judges nothing.
//
//   tests/classroom/with_private_postgres.sh -- build/dev/bench/server/bench_class_drill_read

#include "ClassPriorReads.h"
#include "ClassRecord.h"
#include "ClassService.h"
#include "Game.h"
#include "VirtualPlatform.h"
#include "WeightedChooser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pondwise;

constexpr int kChildren = 40;
constexpr int kGames = 200;
constexpr int kLandings = 25;
constexpr int kRuns = 7;
constexpr int kSet = 1;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A game a day for each child, each landing a fact of the set met, missed or without a mother.
void SeedClass(const GameState& state) {
    pqxx::connection admin("service=pondwise user=postgres");
    pqxx::work txn(admin);
    txn.exec("TRUNCATE children RESTART IDENTITY CASCADE");
    std::string questions = "{";
    for (int i = 0; i < state.QuestionCount; ++i) {
        questions += (i == 0 ? "\"" : ",\"") + state.Questions[static_cast<std::size_t>(i)] + "\"";
    }
    questions += "}";
    txn.exec_params(
        "INSERT INTO children (name) SELECT 'child ' || n FROM generate_series(1, $1) n",
        kChildren);
    txn.exec_params(
        "INSERT INTO games SELECT gen_random_uuid(), c.id, $1, 0, "
        "1700000000000 + g::bigint * 86400000, 1700000000000 + g::bigint * 86400000 + 300000, "
        "g, true FROM children c, generate_series(1, $2) g",
        kSet, kGames);
    txn.exec_params(
        "INSERT INTO landings SELECT g.id, s, g.child_id, g.problem_set, "
        "g.started_at_ms + s::bigint * 10000, x.question, (SELECT answer FROM facts f WHERE "
        "f.problem_set = g.problem_set AND f.question = x.question), (random() * 2.4)::int "
        "FROM games g, generate_series(0, $1 - 1) s, (SELECT $2::text[] AS q) questions, "
        "LATERAL (SELECT q[1 + (random() * (cardinality(q) - 1) + 0 * s)::int] AS question) x",
        kLandings, questions);
    txn.commit();
    pqxx::nontransaction analyse(admin);
    analyse.exec("ANALYZE");
}

// The class's games and landings on disk, their indexes included, in MB.
double ClassMegabytes() {
    pqxx::connection admin("service=pondwise user=postgres");
    pqxx::read_transaction txn(admin);
    return txn.exec1(
                  "SELECT pg_total_relation_size('landings') + pg_total_relation_size('games')")[0]
               .as<double>() /
           1e6;
}

} // namespace

int main() {
    if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
        std::fprintf(stderr, "run through tests/classroom/with_private_postgres.sh\n");
        return 2;
    }
    testing::VirtualPlatform platform;
    Game game(platform);
    game.chooseProblemSet(kSet);
    SeedClass(game.state);

    std::vector<double> firstReads;
    std::vector<double> keptReads;
    std::vector<double> prepares;
    std::vector<double> classReads;
    std::size_t meetingsRead = 0;
    for (int run = 0; run < kRuns; ++run) {
        char folder[] = "/tmp/bench-class-drill.XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            return 1;
        }
        {
            ClassRecord record(ClassConnection(), folder, false);
            if (!record.open()) {
                std::fprintf(stderr, "%s\n", record.problem().c_str());
                return 1;
            }
            const std::int64_t child = 1 + run % kChildren;
            // A machine new to the class: connecting and reading the child's whole record.
            auto start = std::chrono::steady_clock::now();
            std::vector<FactMeetings> meetings = record.factMeetings(child, kSet);
            firstReads.push_back(MsSince(start));
            // A game's start on a machine that has read the child before.
            start = std::chrono::steady_clock::now();
            meetings = record.factMeetings(child, kSet);
            keptReads.push_back(MsSince(start));
            start = std::chrono::steady_clock::now();
            WeightedChooser chooser;
            chooser.prepare(game.state, meetings, 1700000000000 + (kGames + 1) * 86400000LL);
            prepares.push_back(MsSince(start));
            // What the class is like, read beside the game rather than at its start.
            start = std::chrono::steady_clock::now();
            (void)ReadClassPrior(record, child, kSet);
            classReads.push_back(MsSince(start));
            meetingsRead = 0;
            for (const FactMeetings& fact : meetings) {
                meetingsRead += fact.oldestFirst.size();
            }
        }
        std::filesystem::remove_all(folder);
    }
    std::printf("drill_read children=%d landings=%d child_landings=%d child_meetings=%zu "
                "first_read_ms=%.1f kept_read_ms=%.1f prepare_ms=%.1f class_prior_ms=%.1f "
                "class_mb=%.1f\n",
                kChildren, kChildren * kGames * kLandings, kGames * kLandings, meetingsRead,
                Median(firstReads), Median(keptReads), Median(prepares), Median(classReads),
                ClassMegabytes());
    return 0;
}
