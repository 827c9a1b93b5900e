// A year's class on a private server (with_private_postgres.sh): 40 children, 200 games each
// across the sets, 25 landings a game. Prints how long the class view takes to open (the children
// and the set of the newest game, read and run through the memory model for every child), the
// median of a few runs; the process's CPU time for it; how much of it is the server's answer
// alone; and how long every set at once takes, as the CSV export reads them.
//
//   tests/classroom/with_private_postgres.sh -- build/dev/bench/classview/bench_class_view [runs]

#include "ClassOverview.h"
#include "ClassSeed.h"
#include "ClassServer.h"
#include "MenuChoices.h"
#include "ProblemSets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pqxx/pqxx>
#include <random>
#include <string>
#include <thread>
#include <time.h>
#include <tuple>
#include <vector>

namespace {

using pondwise::ClassOutcome;
using pondwise::ClassOverview;
using pondwise::ClassServer;

constexpr int kChildren = 40;
constexpr int kGames = 200;
constexpr int kLandings = 25;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr std::int64_t kYearStartMs = 1693526400000LL; // 1 September 2023

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The program's own work on every core, which the machine's other load does not lengthen.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
        std::fprintf(stderr, "run this through tests/classroom/with_private_postgres.sh\n");
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    pondwise::SeedClass(kChildren, kGames, kLandings, kYearStartMs);
    ClassServer server;
    const std::string password = pondwise::testing::PasswordOf("test_teacher");
    const auto loginStart = std::chrono::steady_clock::now();
    const ClassOutcome login = server.logIn("test_teacher", password);
    const double loginMs = Milliseconds(std::chrono::steady_clock::now() - loginStart);
    if (!login.ok()) {
        std::fprintf(stderr, "login refused: %s\n", login.message.c_str());
        return 1;
    }
    // What the window does once the teacher is in: the class with the set of its newest game.
    std::vector<double> opens;
    std::vector<double> cpu;
    ClassOverview overview;
    const std::int64_t now = kYearStartMs + 310 * kDayMs;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        pondwise::ClassAnswer<pondwise::ClassOverview> opened = server.readClassShowing(now);
        opens.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        cpu.push_back(ProcessCpuMs() - cpuStart);
        if (!opened.ok()) {
            std::fprintf(stderr, "the class could not be read: %s\n", opened.message.c_str());
            return 1;
        }
        overview = std::move(opened.value);
    }
    // The server's answer alone for the set shown: the same rows read as the view reads them,
    // nothing made of them.
    std::vector<double> fetches;
    {
        pqxx::connection teacher("service=pondwise user=test_teacher");
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            pqxx::read_transaction txn(teacher);
            const pqxx::result rows =
                txn.exec_params("SELECT child_id, question, landed_at_ms, outcome FROM landings "
                                "WHERE problem_set = $1 AND outcome IN ($2, $3) "
                                "ORDER BY child_id, question, landed_at_ms, game_id, seq",
                                overview.newestSet.value_or(1), 0, 1);
            std::int64_t sum = 0;
            for (const auto& row : rows) {
                sum += row[0].as<std::int64_t>() + row[2].as<std::int64_t>() + row[1].size();
            }
            fetches.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            if (sum == 0) {
                return 1;
            }
        }
    }
    const std::int64_t shownMeetings = overview.meetings;
    // Every set at once, as the CSV export reads them.
    const auto everyStart = std::chrono::steady_clock::now();
    pondwise::ClassAnswer<pondwise::ClassOverview> everySet = server.readClass(now);
    const double everyMs = Milliseconds(std::chrono::steady_clock::now() - everyStart);
    if (!everySet.ok()) {
        std::fprintf(stderr, "the class could not be read: %s\n", everySet.message.c_str());
        return 1;
    }
    overview = std::move(everySet.value);
    std::printf("class_view children=%zu landings=%d load_ms=%.0f cpu_ms=%.0f meetings_read=%lld "
                "fetch_ms=%.0f every_set_ms=%.0f meetings_all=%lld login_ms=%.0f threads=%u "
                "runs=%d\n",
                overview.children.size(), kChildren * kGames * kLandings, Median(opens),
                Median(cpu), static_cast<long long>(shownMeetings), Median(fetches), everyMs,
                static_cast<long long>(overview.meetings), loginMs,
                std::max(1U, std::thread::hardware_concurrency()), runs);
    return 0;
}
