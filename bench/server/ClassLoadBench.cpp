// A class of pupils sending their games to the class's server at once, beside a private server:
//
//   tests/classroom/with_private_postgres.sh -- build/dev/bench/server/bench_class_load
//
// with POSTGRES_TEST_DURABLE=1 in the environment, so that the server flushes each commit to the
// disk as a school's does.
//
// Each pupil is a process of its own with its own outbox, as each machine of a classroom is,
// and logs in as the classroom's pupil login over TLS. Two runs, each on emptied tables:
//   load   every pupil plays its games back to back and sends each as soon as it ends; the
//          landings the server took per second, and how long one game's send took.
//   fault  the pupils play at a game's pace while the server is stopped a few seconds in and
//          started again after the outage; what the pupils made meanwhile waits in their
//          outboxes and is sent again every second until none waits. Then the server's games
//          are counted against what every pupil made: each must be there once, whole.
// One line of figures each, for a script to read. Exits 1 when a game is missing, doubled or
// incomplete, or a send failed for any reason but an unreachable server.
#include "GameOutbox.h"
#include "OutboxSender.h"
#include "PrivateServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <pqxx/pqxx>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using pondwise::FactOutcome;
using pondwise::GameOutbox;
using pondwise::OutboxGame;
using pondwise::OutboxSender;
using pondwise::SendFailure;
using pondwise::SendResult;

constexpr const char* kAsPupil = "service=pondwise";
constexpr const char* kAsSuperuser = "service=pondwise user=postgres";

struct Options {
    int pupils = 40;
    int games = 20;
    int landings = 25;
    int outageSeconds = 30;
    // How long the pupils play before the server goes.
    int outageAfterSeconds = 3;
    bool load = true;
    bool fault = true;
};

// What one pupil's process did, written to a file of its own for the parent to read.
struct PupilReport {
    int made = 0;
    int unreachable = 0;
    // Sends that failed for any other reason: none may.
    int otherFailures = 0;
    std::string firstOtherFailure;
    double longestSendMs = 0;
    // The longest of the sends that found no server: the sender's timeouts bound it.
    double longestUnreachableMs = 0;
    // Steady clock, which every process of the machine shares: when a send left the outbox
    // empty.
    std::vector<std::int64_t> emptiedAtNs;
    std::vector<double> sendMs;
    std::vector<std::string> ids;
};

std::int64_t Ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

template <typename T> void WriteList(std::ostream& out, const std::vector<T>& list) {
    out << list.size();
    for (const T& item : list) {
        out << ' ' << item;
    }
    out << '\n';
}

template <typename T> void ReadList(std::istream& in, std::vector<T>& list) {
    std::size_t count = 0;
    in >> count;
    list.resize(in ? count : 0);
    for (T& item : list) {
        in >> item;
    }
}

bool Write(const std::filesystem::path& file, const PupilReport& r) {
    std::ofstream out(file);
    out << r.made << ' ' << r.unreachable << ' ' << r.otherFailures << ' ' << r.longestSendMs << ' '
        << r.longestUnreachableMs << '\n';
    WriteList(out, r.emptiedAtNs);
    WriteList(out, r.sendMs);
    WriteList(out, r.ids);
    std::string failure = r.firstOtherFailure;
    std::replace(failure.begin(), failure.end(), '\n', ' ');
    out << failure << '\n';
    out.close();
    return static_cast<bool>(out);
}

bool Read(const std::filesystem::path& file, PupilReport& r) {
    std::ifstream in(file);
    in >> r.made >> r.unreachable >> r.otherFailures >> r.longestSendMs >> r.longestUnreachableMs;
    ReadList(in, r.emptiedAtNs);
    ReadList(in, r.sendMs);
    ReadList(in, r.ids);
    in.ignore(1);
    std::getline(in, r.firstOtherFailure);
    return static_cast<bool>(in);
}

// One game of `landings` facts of its set met, missed or landed before their mother, as a
// pupil plays it, lately: the server takes games of about now only.
OutboxGame MakeGame(std::int64_t child, int number, int landings, std::mt19937& random) {
    OutboxGame game;
    game.childId = child;
    game.problemSet = 1 + static_cast<int>(random() % 5);
    game.levelOffset = static_cast<int>(random() % 3);
    game.startedAtMs = pondwise::testing::NowMs() - pondwise::testing::kDayMs + number * 120000LL;
    game.endedAtMs = game.startedAtMs + 3000LL * landings + 1000;
    game.finished = landings > 0 && random() % 4 != 0;
    const auto facts = pondwise::testing::FactsOfSet(game.problemSet);
    for (int seq = 0; seq < landings; ++seq) {
        const auto& [question, answer] = facts[random() % facts.size()];
        const auto outcome = static_cast<FactOutcome>(random() % 3);
        game.score += outcome == FactOutcome::Met ? 10 : 0;
        game.landings.push_back({seq, game.startedAtMs + 3000LL * seq, question, answer, outcome});
    }
    return game;
}

class Pupil {
  public:
    Pupil(const Options& options, std::int64_t child, const std::filesystem::path& folder,
          unsigned seed)
        : options_(options), child_(child), outbox_(folder, false), random_(seed) {}

    bool open() { return outbox_.open(); }

    // Sends what waits and notes how it went; whether nothing waits afterwards.
    bool send() {
        const Clock::time_point before = Clock::now();
        const SendResult result = sender_.send(outbox_);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        report_.sendMs.push_back(ms);
        report_.longestSendMs = std::max(report_.longestSendMs, ms);
        if (result.failure == SendFailure::Unreachable) {
            ++report_.unreachable;
            report_.longestUnreachableMs = std::max(report_.longestUnreachableMs, ms);
        } else if (result.failure != SendFailure::None) {
            if (report_.otherFailures++ == 0) {
                report_.firstOtherFailure = result.message;
            }
        }
        if (result.left == 0) {
            report_.emptiedAtNs.push_back(Ns(Clock::now()));
        }
        return result.left == 0;
    }

    bool make(int number) {
        const std::optional<std::string> id =
            outbox_.add(MakeGame(child_, number, options_.landings, random_));
        if (!id) {
            report_.firstOtherFailure = "the outbox did not keep a game: " + outbox_.problem();
            ++report_.otherFailures;
            return false;
        }
        report_.ids.push_back(*id);
        ++report_.made;
        return true;
    }

    // Back to back: each game sent the moment it ends.
    void playFlatOut() {
        for (int number = 0; number < options_.games; ++number) {
            if (make(number)) {
                send();
            }
        }
    }

    // A game every `pace`, the first at `offset`; while games wait, the send is tried again
    // every second, until every game is made and none waits.
    void playAtPace(Clock::time_point start, Clock::duration offset, Clock::duration pace) {
        constexpr auto kRetry = std::chrono::seconds(1);
        // However long the outage, a pupil gives up at some point rather than run for ever.
        const Clock::time_point giveUp = start + offset + pace * options_.games +
                                         std::chrono::seconds(options_.outageSeconds) +
                                         std::chrono::seconds(120);
        int number = 0;
        bool waiting = false;
        Clock::time_point nextGame = start + offset;
        Clock::time_point nextTry = Clock::time_point::max();
        while (number < options_.games || waiting) {
            if (Clock::now() > giveUp) {
                ++report_.otherFailures;
                report_.firstOtherFailure = "games still waiting when the pupil gave up";
                return;
            }
            std::this_thread::sleep_until(std::min(nextGame, nextTry));
            const Clock::time_point now = Clock::now();
            if (number < options_.games && now >= nextGame) {
                make(number++);
                nextGame += pace;
            } else if (!(waiting && now >= nextTry)) {
                continue;
            }
            waiting = !send();
            nextTry = waiting ? Clock::now() + kRetry : Clock::time_point::max();
            if (number == options_.games) {
                nextGame = Clock::time_point::max();
            }
        }
    }

    [[nodiscard]] const PupilReport& report() const { return report_; }

  private:
    const Options& options_;
    std::int64_t child_;
    GameOutbox outbox_;
    OutboxSender sender_{kAsPupil};
    std::mt19937 random_;
    PupilReport report_;
};

// Empties the class's tables and adds one child for each pupil; their numbers.
std::vector<std::int64_t> FreshClass(int pupils) {
    pqxx::connection admin(kAsSuperuser);
    pqxx::work txn(admin);
    txn.exec("TRUNCATE landings, games, children RESTART IDENTITY");
    std::vector<std::int64_t> children;
    for (int i = 0; i < pupils; ++i) {
        children.push_back(txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id",
                                            "Pupil " + std::to_string(i + 1))[0]
                               .as<std::int64_t>());
    }
    txn.commit();
    return children;
}

bool RunProgram(const char* variable) {
    const char* program = std::getenv(variable);
    if (program == nullptr) {
        std::fprintf(stderr, "%s is not set: run this beside with_private_postgres.sh\n", variable);
        return false;
    }
    return std::system(("'" + std::string(program) + "'").c_str()) == 0;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

enum class Part { Load, Fault };

// One pupil's process: waits at the gate, plays, and writes its report; its exit status.
int PlayAsPupil(const Options& options, Part part, int number, std::int64_t child,
                const std::filesystem::path& folder, int gate, Clock::time_point start) {
    Pupil pupil(options, child, folder,
                static_cast<unsigned>(1000 * number + static_cast<int>(part)));
    if (!pupil.open()) {
        return 3;
    }
    char unused = 0;
    // The parent writes nothing: the gate opens when it closes its end.
    (void)!::read(gate, &unused, 1);
    std::this_thread::sleep_until(start);
    if (part == Part::Load) {
        pupil.playFlatOut();
    } else {
        // Spread over the outage: a few games before it, most during it, the last ones after.
        const Clock::duration span =
            std::chrono::seconds(options.outageAfterSeconds + options.outageSeconds + 2);
        const Clock::duration pace = span / options.games;
        // The pupils' games do not all end at the same instant.
        std::mt19937 random(static_cast<unsigned>(number));
        pupil.playAtPace(start, pace * static_cast<int>(random() % 1000) / 1000, pace);
    }
    return Write(folder / "report.txt", pupil.report()) ? 0 : 4;
}

struct Run {
    std::vector<PupilReport> reports;
    Clock::time_point start;
    bool complete = true;
};

// Forks one process per pupil, lets them all go at once, and collects their reports. `during`
// runs in this process meanwhile.
template <typename During>
Run RunPupils(const Options& options, Part part, const std::vector<std::int64_t>& children,
              const std::filesystem::path& root, During during) {
    Run run;
    int gate[2];
    if (::pipe(gate) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    // Late enough for every process to be waiting at the gate.
    run.start = Clock::now() + std::chrono::milliseconds(300 + 20 * options.pupils);
    std::vector<pid_t> pids;
    for (int i = 0; i < options.pupils; ++i) {
        const std::filesystem::path folder = root / ("pupil-" + std::to_string(i));
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            std::exit(1);
        }
        if (pid == 0) {
            ::close(gate[1]);
            // No destructor of the parent's runs here.
            ::_exit(PlayAsPupil(options, part, i, children[static_cast<std::size_t>(i)], folder,
                                gate[0], run.start));
        }
        pids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    std::this_thread::sleep_until(run.start);
    during(run.start);
    for (int i = 0; i < options.pupils; ++i) {
        int status = 0;
        ::waitpid(pids[static_cast<std::size_t>(i)], &status, 0);
        PupilReport report;
        const std::filesystem::path file = root / ("pupil-" + std::to_string(i)) / "report.txt";
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Read(file, report)) {
            std::fprintf(stderr, "pupil %d ended without its report (status %d)\n", i, status);
            run.complete = false;
        }
        run.reports.push_back(report);
    }
    return run;
}

struct Faults {
    int unreachable = 0;
    int others = 0;
    std::string firstOther;
    double longestSendMs = 0;
    double longestUnreachableMs = 0;
    std::vector<double> sendMs;
};

Faults Gather(const Run& run) {
    Faults f;
    for (const PupilReport& r : run.reports) {
        f.unreachable += r.unreachable;
        f.others += r.otherFailures;
        if (f.firstOther.empty()) {
            f.firstOther = r.firstOtherFailure;
        }
        f.longestSendMs = std::max(f.longestSendMs, r.longestSendMs);
        f.longestUnreachableMs = std::max(f.longestUnreachableMs, r.longestUnreachableMs);
        f.sendMs.insert(f.sendMs.end(), r.sendMs.begin(), r.sendMs.end());
    }
    return f;
}

// When the last pupil's outbox was first found empty at `from` or after; `from` itself when
// none was.
std::int64_t LastEmptied(const Run& run, Clock::time_point from) {
    std::int64_t last = Ns(from);
    for (const PupilReport& r : run.reports) {
        const auto first = std::lower_bound(r.emptiedAtNs.begin(), r.emptiedAtNs.end(), Ns(from));
        if (first != r.emptiedAtNs.end()) {
            last = std::max(last, *first);
        }
    }
    return last;
}

struct Count {
    int onServer = 0;
    int duplicates = 0;
    int missing = 0;
    int incomplete = 0;
    int made = 0;
};

// The server's games against what each pupil made: every game there, once, with every landing.
Count CountOnServer(const Options& options, const std::vector<std::int64_t>& children,
                    const Run& run) {
    Count c;
    pqxx::connection admin(kAsSuperuser);
    pqxx::read_transaction txn(admin);
    c.onServer = txn.exec1("SELECT count(*) FROM games")[0].as<int>();
    std::set<std::string> onServer;
    std::map<std::int64_t, int> perChild;
    for (const auto& row : txn.exec("SELECT g.id, g.child_id, count(l.seq) FROM games g LEFT "
                                    "JOIN landings l ON l.game_id = g.id GROUP BY g.id")) {
        onServer.insert(row[0].as<std::string>());
        ++perChild[row[1].as<std::int64_t>()];
        if (row[2].as<int>() != options.landings) {
            ++c.incomplete;
        }
    }
    // Game ids are the table's key, so a game sent twice would show as a child with more games
    // than its pupil made.
    c.duplicates = c.onServer - static_cast<int>(onServer.size());
    for (std::size_t i = 0; i < run.reports.size(); ++i) {
        const PupilReport& r = run.reports[i];
        c.made += r.made;
        c.duplicates += std::max(0, perChild[children[i]] - r.made);
        for (const std::string& id : r.ids) {
            c.missing += onServer.contains(id) ? 0 : 1;
        }
    }
    return c;
}

bool Whole(const Count& c, const Faults& f, const Run& run) {
    if (!f.firstOther.empty()) {
        std::fprintf(stderr, "a send failed: %s\n", f.firstOther.c_str());
    }
    return run.complete && f.others == 0 && c.duplicates == 0 && c.missing == 0 &&
           c.incomplete == 0 && c.onServer == c.made;
}

double Seconds(Clock::time_point from, std::int64_t toNs) {
    return static_cast<double>(toNs - Ns(from)) / 1e9;
}

bool LoadPart(const Options& options, const std::filesystem::path& root) {
    const std::vector<std::int64_t> children = FreshClass(options.pupils);
    const Run run = RunPupils(options, Part::Load, children, root / "load", [](auto) {});
    const Faults f = Gather(run);
    const Count c = CountOnServer(options, children, run);
    // Until the last pupil's last send.
    std::int64_t endNs = Ns(run.start);
    for (const PupilReport& r : run.reports) {
        if (!r.emptiedAtNs.empty()) {
            endNs = std::max(endNs, r.emptiedAtNs.back());
        }
    }
    const double seconds = Seconds(run.start, endNs);
    const int landings = c.made * options.landings;
    std::printf("load pupils=%d games=%d landings=%d seconds=%.2f landings_per_s=%.0f "
                "send_p50_ms=%.1f send_p99_ms=%.1f send_max_ms=%.1f unreachable_sends=%d "
                "failed_sends=%d\n",
                options.pupils, c.made, landings, seconds, seconds > 0 ? landings / seconds : 0.0,
                Percentile(f.sendMs, 0.5), Percentile(f.sendMs, 0.99), f.longestSendMs,
                f.unreachable, f.others);
    std::fflush(stdout);
    // Nothing stops the server here: an unreachable send is a fault too.
    return Whole(c, f, run) && f.unreachable == 0;
}

bool FaultPart(const Options& options, const std::filesystem::path& root) {
    const std::vector<std::int64_t> children = FreshClass(options.pupils);
    bool stopped = false;
    bool started = false;
    Clock::time_point startedAgain;
    const Run run = RunPupils(options, Part::Fault, children, root / "fault", [&](auto start) {
        std::this_thread::sleep_until(start + std::chrono::seconds(options.outageAfterSeconds));
        stopped = RunProgram("POSTGRES_TEST_STOP");
        std::this_thread::sleep_for(std::chrono::seconds(options.outageSeconds));
        // Started whatever the stop said, so that the pupils can finish.
        started = RunProgram("POSTGRES_TEST_START");
        startedAgain = Clock::now();
    });
    const Faults f = Gather(run);
    const Count c = CountOnServer(options, children, run);
    std::printf("fault pupils=%d made=%d on_server=%d duplicates=%d missing=%d incomplete=%d "
                "outage_s=%d drained_s=%.2f unreachable_sends=%d failed_sends=%d "
                "send_max_ms=%.1f unreachable_send_max_ms=%.1f\n",
                options.pupils, c.made, c.onServer, c.duplicates, c.missing, c.incomplete,
                options.outageSeconds, Seconds(startedAgain, LastEmptied(run, startedAgain)),
                f.unreachable, f.others, f.longestSendMs, f.longestUnreachableMs);
    std::fflush(stdout);
    if (!stopped || !started) {
        std::fprintf(stderr, "the server could not be %s\n", stopped ? "started again" : "stopped");
    }
    // An outage that no send saw proves nothing about sending through one.
    if (f.unreachable == 0) {
        std::fprintf(stderr, "no send found the server stopped\n");
    }
    return stopped && started && f.unreachable > 0 && Whole(c, f, run);
}

bool ReadNumber(const char* text, int least, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < least || n > 100000) {
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--pupils N] [--games N] [--landings N] [--outage SECONDS] "
                 "[--outage-after SECONDS] [--only load|fault]\n",
                 self);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            return Usage(argv[0]);
        }
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--pupils") {
            ok = ReadNumber(value, 1, options.pupils);
        } else if (option == "--games") {
            ok = ReadNumber(value, 1, options.games);
        } else if (option == "--landings") {
            ok = ReadNumber(value, 0, options.landings);
        } else if (option == "--outage") {
            ok = ReadNumber(value, 1, options.outageSeconds);
        } else if (option == "--outage-after") {
            ok = ReadNumber(value, 0, options.outageAfterSeconds);
        } else if (option == "--only") {
            options.load = std::string(value) == "load";
            options.fault = std::string(value) == "fault";
            ok = options.load || options.fault;
        } else {
            ok = false;
        }
        if (!ok) {
            return Usage(argv[0]);
        }
    }
    if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
        std::fprintf(stderr, "run this through tests/classroom/with_private_postgres.sh\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/class-load.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path root = pattern;
    bool whole = true;
    try {
        if (options.load) {
            whole = LoadPart(options, root) && whole;
        }
        if (options.fault) {
            whole = FaultPart(options, root) && whole;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        whole = false;
    }
    std::filesystem::remove_all(root);
    return whole ? 0 : 1;
}
