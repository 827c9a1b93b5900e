// The outbox of finished games and its sender, against a private server
// (with_private_postgres.sh): every game reaches the class's record once, whole, however a send
// is cut short, and a send that cannot be made leaves the games waiting and says why.

#include "GameOutbox.h"
#include "OutboxSender.h"
#include "PrivateServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <pqxx/pqxx>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using pondwise::testing::ChangeServer;
using pondwise::testing::ClosedPort;
using pondwise::testing::FactsOfSet;
using pondwise::testing::kDayMs;
using pondwise::testing::NowMs;

namespace pondwise {
namespace {

constexpr const char* kSchemaFile = PONDWISE_SERVER_SCHEMA;
constexpr const char* kAsPupil = "service=pondwise";
constexpr const char* kAsSuperuser = "service=pondwise user=postgres";

// Class databases whose tables are of a version the game does not know, later or earlier than
// its own, and one with none.
constexpr const char* kNewerDatabase = "class_newer";
constexpr const char* kOlderDatabase = "class_older";
constexpr const char* kBareDatabase = "class_bare";

bool HavePrivateServer() {
    return std::getenv("POSTGRES_TEST_ROOT") != nullptr;
}

std::string SchemaText() {
    std::ifstream file(kSchemaFile);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A game as the rules make it, played from two days ago on: facts of its set, a score its
// landings can have scored, and finished only once a pair has landed.
OutboxGame MakeGame(std::int64_t child, int number, int landings) {
    OutboxGame game;
    game.childId = child;
    game.problemSet = 1 + number % 5;
    game.levelOffset = number % 3;
    game.startedAtMs = NowMs() - 2 * kDayMs + number * 60000LL;
    game.endedAtMs = game.startedAtMs + 1000LL * landings + 500;
    game.score = landings == 0 ? 0 : 10 * number + landings;
    game.finished = landings > 0 && number % 2 == 0;
    const auto facts = FactsOfSet(game.problemSet);
    for (int seq = 0; seq < landings; ++seq) {
        const auto& [question, answer] =
            facts[static_cast<std::size_t>(seq + number) % facts.size()];
        game.landings.push_back({seq, game.startedAtMs + 1000LL * seq, question, answer,
                                 static_cast<FactOutcome>(seq % 3)});
    }
    return game;
}

// Everything of a game the server keeps, as text, so that a difference shows where it is.
std::string Describe(const OutboxGame& game) {
    std::ostringstream text;
    text << game.id << " child " << game.childId << " set " << game.problemSet << " offset "
         << game.levelOffset << " " << game.startedAtMs << ".." << game.endedAtMs << " score "
         << game.score << (game.finished ? " finished" : " stopped") << "\n";
    for (const OutboxLanding& l : game.landings) {
        text << "  " << l.seq << " " << l.landedAtMs << " " << l.question << " = " << l.answer
             << " " << static_cast<int>(l.outcome) << "\n";
    }
    return text.str();
}

// The game as the pupil reads it back from the server; empty when the server does not have it.
std::string DescribeOnServer(pqxx::transaction_base& txn, const std::string& id) {
    const pqxx::result games =
        txn.exec_params("SELECT child_id, problem_set, level_offset, started_at_ms, ended_at_ms, "
                        "score, finished FROM games WHERE id = $1::uuid",
                        id);
    if (games.size() != 1) {
        return {};
    }
    OutboxGame game;
    game.id = id;
    game.childId = games[0][0].as<std::int64_t>();
    game.problemSet = games[0][1].as<int>();
    game.levelOffset = games[0][2].as<int>();
    game.startedAtMs = games[0][3].as<std::int64_t>();
    game.endedAtMs = games[0][4].as<std::int64_t>();
    game.score = games[0][5].as<std::int32_t>();
    game.finished = games[0][6].as<bool>();
    for (const auto& row : txn.exec_params("SELECT seq, landed_at_ms, question, answer, outcome, "
                                           "child_id, problem_set FROM landings WHERE game_id = "
                                           "$1::uuid ORDER BY seq",
                                           id)) {
        // A landing's copy of its game's child and set must be the game's.
        if (row[5].as<std::int64_t>() != game.childId || row[6].as<int>() != game.problemSet) {
            return "landing " + row[0].as<std::string>() + " names another child or set";
        }
        game.landings.push_back({row[0].as<int>(), row[1].as<std::int64_t>(),
                                 row[2].as<std::string>(), row[3].as<std::string>(),
                                 static_cast<FactOutcome>(row[4].as<int>())});
    }
    return Describe(game);
}

int Count(pqxx::transaction_base& txn, const char* sql, std::int64_t child) {
    return txn.exec_params(sql, child)[0][0].as<int>();
}

class Outbox : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!HavePrivateServer()) {
            return;
        }
        pqxx::connection admin(kAsSuperuser);
        pqxx::nontransaction txn(admin);
        for (const char* database : {kNewerDatabase, kOlderDatabase, kBareDatabase}) {
            txn.exec(std::string("DROP DATABASE IF EXISTS ") + database + " WITH (FORCE)");
            txn.exec(std::string("CREATE DATABASE ") + database);
        }
        for (const auto& [database, version] :
             {std::pair{kNewerDatabase, 3}, std::pair{kOlderDatabase, 1}}) {
            pqxx::connection other(std::string(kAsSuperuser) + " dbname=" + database);
            pqxx::nontransaction apply(other);
            apply.exec(SchemaText());
            apply.exec("UPDATE pondwise_schema SET version = " + std::to_string(version));
            // The test's pupil is one of these classes' too, so that only the version keeps
            // the games out.
            apply.exec(std::string("GRANT ") + database + "_pupil TO test_pupil");
        }
    }

    static void TearDownTestSuite() {
        if (!HavePrivateServer()) {
            return;
        }
        pqxx::connection admin(kAsSuperuser);
        pqxx::nontransaction txn(admin);
        for (const char* database : {kNewerDatabase, kOlderDatabase, kBareDatabase}) {
            txn.exec(std::string("DROP DATABASE IF EXISTS ") + database + " WITH (FORCE)");
        }
    }

    // Each test has a child of its own on the server, so that what it counts is its own.
    void SetUp() override {
        if (!HavePrivateServer()) {
            GTEST_FAIL() << "run these tests through tests/classroom/with_private_postgres.sh";
        }
        char folder[] = "/tmp/outbox-test.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        pqxx::connection admin(kAsSuperuser);
        pqxx::work txn(admin);
        child_ = txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id",
                                  std::string("Outbox child"))[0]
                     .as<std::int64_t>();
        txn.commit();
    }

    void TearDown() override {
        if (child_ != 0) {
            pqxx::connection admin(kAsSuperuser);
            pqxx::work txn(admin);
            txn.exec_params("DELETE FROM children WHERE id = $1", child_);
            txn.commit();
        }
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    std::unique_ptr<GameOutbox> OpenOutbox(bool onNetwork = false) {
        auto outbox = std::make_unique<GameOutbox>(folder_, onNetwork);
        EXPECT_TRUE(outbox->open()) << outbox->problem();
        return outbox;
    }

    // Adds `games` games of `landings` landings each; what now waits.
    std::vector<OutboxGame> AddGames(GameOutbox& outbox, int games, int landings) {
        for (int number = 0; number < games; ++number) {
            EXPECT_TRUE(outbox.add(MakeGame(child_, number, landings)).has_value())
                << outbox.problem();
        }
        return outbox.waiting();
    }

    // The server holds these games, each once with every landing, and nothing else of the child.
    void ExpectOnServerOnce(const std::vector<OutboxGame>& games) {
        pqxx::connection pupil(kAsPupil);
        pqxx::read_transaction txn(pupil);
        std::size_t landings = 0;
        for (const OutboxGame& game : games) {
            EXPECT_EQ(DescribeOnServer(txn, game.id), Describe(game));
            landings += game.landings.size();
        }
        EXPECT_EQ(Count(txn, "SELECT count(*) FROM games WHERE child_id = $1", child_),
                  static_cast<int>(games.size()));
        EXPECT_EQ(Count(txn, "SELECT count(*) FROM landings WHERE child_id = $1", child_),
                  static_cast<int>(landings));
    }

    std::filesystem::path folder_;
    std::int64_t child_ = 0;
};

// Sent once or again: the server holds each game once, whole, and the outbox is empty.
struct Delivery {
    std::string name;
    int games;
    int landings;
    int sends;
    std::string connection;
};

class Deliveries : public Outbox, public ::testing::WithParamInterface<Delivery> {};

TEST_P(Deliveries, ReachTheServerOnce) {
    const Delivery& row = GetParam();
    auto outbox = OpenOutbox();
    const std::vector<OutboxGame> games = AddGames(*outbox, row.games, row.landings);
    ASSERT_EQ(static_cast<int>(games.size()), row.games);
    const OutboxSender sender(row.connection);
    for (int send = 0; send < row.sends; ++send) {
        const SendResult result = sender.send(*outbox);
        EXPECT_EQ(result.failure, SendFailure::None) << result.message;
        EXPECT_EQ(result.sent, send == 0 ? row.games : 0) << "send " << send;
        EXPECT_EQ(result.left, 0);
    }
    EXPECT_EQ(outbox->waitingCount(), 0);
    ExpectOnServerOnce(games);
}

INSTANTIATE_TEST_SUITE_P(
    Games, Deliveries,
    ::testing::Values(Delivery{"OneGameWithoutLandings", 1, 0, 1, kAsPupil},
                      Delivery{"SeveralGames", 4, 6, 1, kAsPupil},
                      Delivery{"SentTwice", 3, 5, 2, kAsPupil},
                      Delivery{"ALongGame", 1, 300, 1, kAsPupil},
                      // The timeouts the sender adds must suit a socket as well as TCP.
                      Delivery{"ThroughTheSocket", 2, 4, 1, "service=pondwise_socket"}),
    [](const ::testing::TestParamInfo<Delivery>& row) { return row.param.name; });

// The server committed games whose answer never reached the outbox (the program stopped first):
// the outbox, as its file was before that send, offers them again. They count as sent and are
// not written twice.
struct LostAnswer {
    std::string name;
    int games;
    // How many of them the server had before the answer was lost.
    int committed;
};

class LostAnswers : public Outbox, public ::testing::WithParamInterface<LostAnswer> {};

TEST_P(LostAnswers, CountAsSentOnce) {
    const LostAnswer& row = GetParam();
    const std::filesystem::path file = folder_ / "outbox.sqlite3";
    const std::filesystem::path before = folder_ / "before-send";
    std::vector<OutboxGame> games;
    {
        auto outbox = OpenOutbox();
        games = AddGames(*outbox, row.games, 3);
    }
    // Closed, the outbox is its one file.
    std::filesystem::copy_file(file, before);
    {
        auto outbox = OpenOutbox();
        // Only the first `committed` games go to the server this time.
        for (std::size_t i = static_cast<std::size_t>(row.committed); i < games.size(); ++i) {
            ASSERT_TRUE(outbox->sent(games[i].id));
        }
        const SendResult first = OutboxSender(kAsPupil).send(*outbox);
        ASSERT_EQ(first.sent, row.committed) << first.message;
    }
    std::filesystem::copy_file(before, file, std::filesystem::copy_options::overwrite_existing);
    auto outbox = OpenOutbox();
    ASSERT_EQ(outbox->waitingCount(), row.games);
    const SendResult again = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(again.failure, SendFailure::None) << again.message;
    EXPECT_EQ(again.sent, row.games);
    EXPECT_EQ(again.left, 0);
    EXPECT_EQ(outbox->waitingCount(), 0);
    ExpectOnServerOnce(games);
}

INSTANTIATE_TEST_SUITE_P(AfterTheServerCommitted, LostAnswers,
                         ::testing::Values(LostAnswer{"ForEveryGame", 3, 3},
                                           LostAnswer{"ForSomeGames", 4, 1}),
                         [](const ::testing::TestParamInfo<LostAnswer>& row) {
                             return row.param.name;
                         });

// The game's program is killed while it sends: whatever it had sent, in whatever state its last
// transaction was, the next send leaves every game on the server once.
TEST_F(Outbox, KilledWhileSendingLosesAndDoublesNothing) {
    constexpr int kGames = 30;
    std::vector<OutboxGame> games;
    {
        auto outbox = OpenOutbox();
        games = AddGames(*outbox, kGames, 40);
    }
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t sender = ::fork();
    ASSERT_GE(sender, 0);
    if (sender == 0) {
        ::close(progress[0]);
        GameOutbox outbox(folder_, false);
        const auto tellParent = [&](const std::string&) {
            const char sentOne = 's';
            (void)!::write(progress[1], &sentOne, 1);
        };
        if (!outbox.open() || OutboxSender(kAsPupil).send(outbox, tellParent).sent == 0) {
            // The parent, waiting for a first game, learns it from the pipe's end instead.
            ::_exit(1);
        }
        // It waits to be killed, so that the kill is what ends it however far it got.
        for (;;) {
            ::pause();
        }
    }
    ::close(progress[1]);
    char sentOne = 0;
    const bool oneSent = ::read(progress[0], &sentOne, 1) == 1;
    ::kill(sender, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(sender, &status, 0), sender);
    ::close(progress[0]);
    ASSERT_TRUE(oneSent) << "the killed sender sent nothing";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto outbox = OpenOutbox();
    const int leftByTheKilled = outbox->waitingCount();
    ASSERT_GE(leftByTheKilled, 0);
    // How far the killed sender got, for whoever reads the test's report.
    RecordProperty("games_left_by_the_killed_sender", leftByTheKilled);
    EXPECT_LT(leftByTheKilled, kGames);
    const SendResult result = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(result.failure, SendFailure::None) << result.message;
    EXPECT_EQ(result.sent, leftByTheKilled);
    EXPECT_EQ(outbox->waitingCount(), 0);
    ExpectOnServerOnce(games);
}

// One child logged in on two machines at once, their home folder on the school's file server:
// two programs add games to the one outbox and send it, each after every game, so that both
// send the same waiting games at the same time. Every game of both arrives once and whole, and
// nothing waits afterwards.
TEST_F(Outbox, TwoMachinesOfOneLoginSendingTogetherLoseAndDoubleNothing) {
    constexpr int kGames = 12;
    constexpr int kLandings = 10;
    constexpr int kMachines = 2;
    std::vector<pid_t> machines;
    for (int machine = 0; machine < kMachines; ++machine) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            GameOutbox outbox(folder_, true);
            if (!outbox.open()) {
                ::_exit(1);
            }
            const OutboxSender sender(kAsPupil);
            for (int n = 0; n < kGames; ++n) {
                if (!outbox.add(MakeGame(child_, 1000 * machine + n, kLandings))) {
                    ::_exit(2);
                }
                if (sender.send(outbox).failure != SendFailure::None) {
                    ::_exit(3);
                }
            }
            ::_exit(0);
        }
        machines.push_back(pid);
    }
    for (const pid_t pid : machines) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    auto outbox = OpenOutbox(true);
    const SendResult last = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(last.failure, SendFailure::None) << last.message;
    EXPECT_EQ(outbox->waitingCount(), 0);

    pqxx::connection pupil(kAsPupil);
    pqxx::read_transaction txn(pupil);
    EXPECT_EQ(
        Count(txn, "SELECT count(DISTINCT started_at_ms) FROM games WHERE child_id = $1", child_),
        kMachines * kGames);
    EXPECT_EQ(Count(txn, "SELECT count(*) FROM games WHERE child_id = $1", child_),
              kMachines * kGames);
    EXPECT_EQ(Count(txn,
                    "SELECT count(*) FROM (SELECT game_id FROM landings WHERE child_id = $1 "
                    "GROUP BY game_id HAVING count(*) = 10) whole",
                    child_),
              kMachines * kGames);
    EXPECT_EQ(Count(txn, "SELECT count(*) FROM landings WHERE child_id = $1", child_),
              kMachines * kGames * kLandings);
}

// The server drops the sender's connection once a game has gone (restarted, or its
// administrator ended the session): the send stops there, says the server was lost, and the
// games left go with the next send.
TEST_F(Outbox, ConnectionDroppedBetweenGamesLeavesTheRestWaiting) {
    constexpr const char* kSenderName = "outbox_dropped";
    auto outbox = OpenOutbox();
    const std::vector<OutboxGame> games = AddGames(*outbox, 4, 3);
    int ended = 0;
    const auto endTheSendersSession = [&](const std::string&) {
        if (ended > 0) {
            return;
        }
        pqxx::connection admin(kAsSuperuser);
        pqxx::nontransaction txn(admin);
        // Waits until the session has ended, so that the next game cannot slip through first.
        ended = txn.exec_params1("SELECT count(*) FILTER (WHERE pg_terminate_backend(pid, 10000)) "
                                 "FROM pg_stat_activity WHERE application_name = $1",
                                 std::string(kSenderName))[0]
                    .as<int>();
    };
    const SendResult cut = OutboxSender(std::string(kAsPupil) + " application_name=" + kSenderName)
                               .send(*outbox, endTheSendersSession);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(cut.failure, SendFailure::Unreachable) << cut.message;
    EXPECT_EQ(cut.sent, 1);
    EXPECT_EQ(cut.left, 3);

    const SendResult later = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(later.failure, SendFailure::None) << later.message;
    EXPECT_EQ(later.sent, 3);
    ExpectOnServerOnce(games);
}

// Whatever a test that stops the server finds, the tests after it need the server back.
class ServerComesBack {
  public:
    ServerComesBack() = default;
    ~ServerComesBack() { ChangeServer("POSTGRES_TEST_START"); }
    ServerComesBack(const ServerComesBack&) = delete;
    ServerComesBack& operator=(const ServerComesBack&) = delete;
};

using Clock = std::chrono::steady_clock;

// The server goes down while games are on their way (a fast shutdown, as when a school's server
// is restarted: the connection is cut in the middle of a game's transaction) and stays down a
// while. The cut send, and one tried while the server is away, say it cannot be reached and
// come back within the sender's own timeouts; once the server is back, resending until nothing
// waits leaves every game there once and whole.
TEST_F(Outbox, ServerStoppedMidSendAndStartedAgainLosesAndDoublesNothing) {
    // Long games, so that the stop finds a game half written rather than the gap between two.
    constexpr int kGames = 40;
    constexpr int kLandings = 150;
    // connect_timeout and tcp_user_timeout, the longest the sender may wait, with a margin for
    // a slow machine.
    constexpr auto kLongestConnect = std::chrono::seconds(10);
    constexpr auto kLongestCut = std::chrono::seconds(45);
    auto outbox = OpenOutbox();
    const std::vector<OutboxGame> games = AddGames(*outbox, kGames, kLandings);
    ASSERT_EQ(static_cast<int>(games.size()), kGames);

    const ServerComesBack serverComesBack;
    std::promise<void> underWay;
    bool told = false;
    SendResult cut;
    Clock::duration cutTook{};
    std::thread sending([&] {
        const auto tell = [&](const std::string&) {
            if (!told) {
                told = true;
                underWay.set_value();
            }
        };
        const Clock::time_point start = Clock::now();
        cut = OutboxSender(kAsPupil).send(*outbox, tell);
        cutTook = Clock::now() - start;
        if (!told) {
            told = true;
            underWay.set_value();
        }
    });
    underWay.get_future().wait();
    const bool stopped = ChangeServer("POSTGRES_TEST_STOP");
    sending.join();
    ASSERT_TRUE(stopped) << "the server could not be stopped";
    // How far the send got, for whoever reads the test's report.
    RecordProperty("games_sent_before_the_stop", cut.sent);
    EXPECT_EQ(cut.failure, SendFailure::Unreachable) << cut.message;
    EXPECT_GE(cut.sent, 1);
    EXPECT_LT(cut.sent, kGames) << "the send ended before the server was stopped";
    EXPECT_EQ(cut.left, outbox->waitingCount());
    EXPECT_EQ(cut.left, kGames - cut.sent);
    EXPECT_LT(cutTook, kLongestCut);

    const Clock::time_point start = Clock::now();
    const SendResult whileAway = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_LT(Clock::now() - start, kLongestConnect);
    EXPECT_EQ(whileAway.failure, SendFailure::Unreachable) << whileAway.message;
    EXPECT_EQ(whileAway.sent, 0);
    EXPECT_EQ(whileAway.left, cut.left);

    ASSERT_TRUE(ChangeServer("POSTGRES_TEST_START")) << "the server did not start again";
    int left = outbox->waitingCount();
    int sent = cut.sent;
    for (int attempt = 0; attempt < 3 && left != 0; ++attempt) {
        const SendResult again = OutboxSender(kAsPupil).send(*outbox);
        EXPECT_EQ(again.failure, SendFailure::None) << again.message;
        sent += again.sent;
        left = again.left;
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(outbox->waitingCount(), 0);
    // A game the server committed as the connection was cut counts once, when it is found there.
    EXPECT_EQ(sent, kGames);
    ExpectOnServerOnce(games);
}

// Games the server refuses (one of a child deleted there meanwhile, one with a score no play
// makes) stay in the outbox, marked refused and no longer waiting, and do not hold back the
// games behind them. Offered again (as each new run of the program does), they are refused
// again and nothing of them is stored.
TEST_F(Outbox, GamesTheServerRefusesAreKeptAsRefusedAndHoldBackNothing) {
    auto outbox = OpenOutbox();
    ASSERT_TRUE(outbox->add(MakeGame(child_, 0, 2)).has_value());
    OutboxGame orphan = MakeGame(child_, 1, 2);
    orphan.childId = -child_;
    ASSERT_TRUE(outbox->add(orphan).has_value());
    OutboxGame boasted = MakeGame(child_, 2, 2);
    boasted.score = 2147483647;
    ASSERT_TRUE(outbox->add(boasted).has_value());
    ASSERT_TRUE(outbox->add(MakeGame(child_, 3, 2)).has_value());
    std::vector<OutboxGame> games = outbox->waiting();
    ASSERT_EQ(games.size(), 4U);

    const SendResult result = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(result.failure, SendFailure::Other) << result.message;
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(result.refused, 2);
    EXPECT_EQ(result.left, 0);
    EXPECT_EQ(outbox->waitingCount(), 0);
    EXPECT_EQ(outbox->refusedCount(), 2);
    EXPECT_TRUE(outbox->waiting().empty());

    ASSERT_TRUE(outbox->retryRefused());
    const std::vector<OutboxGame> again = outbox->waiting();
    ASSERT_EQ(again.size(), 2U);
    EXPECT_EQ(again[0].id, games[1].id);
    EXPECT_EQ(again[1].id, games[2].id);
    const SendResult retried = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(retried.sent, 0);
    EXPECT_EQ(retried.refused, 2);
    EXPECT_EQ(outbox->refusedCount(), 2);
    games.erase(games.begin() + 1, games.begin() + 3);
    ExpectOnServerOnce(games);
}

// Whatever text a landing holds reaches the server's door as that text: quotes, backslashes
// and line ends are never read as part of the game's form. Such a landing is no fact of its
// set, and the door's own check (not the reading of the game) refuses it.
TEST_F(Outbox, TextOfAnyKindReachesTheDoorAsText) {
    auto outbox = OpenOutbox();
    OutboxGame game = MakeGame(child_, 0, 2);
    game.landings[1].question = "1+1\"}, {\"seq\": 9\\\n'; --";
    ASSERT_TRUE(outbox->add(game).has_value());
    const SendResult result = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(result.refused, 1) << result.message;
    EXPECT_NE(result.message.find("that is no fact of set"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(game.landings[1].question), std::string::npos) << result.message;
    ExpectOnServerOnce({});
}

enum class Trouble {
    ClosedPort,
    WrongPassword,
    NewerTables,
    OlderTables,
    NoTables,
    UnreadableSettings
};

struct FailedSend {
    std::string name;
    Trouble trouble;
    SendFailure failure;
};

constexpr const char* kWrongPassword = "not-the-pupils-password-4711";

class FailedSends : public Outbox, public ::testing::WithParamInterface<FailedSend> {};

// The games stay waiting, nothing reaches any database, the result says why without the
// password, and the games go once the server can take them.
TEST_P(FailedSends, LeaveTheGamesWaiting) {
    const FailedSend& row = GetParam();
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    std::string connection = kAsPupil;
    switch (row.trouble) {
    case Trouble::ClosedPort:
        connection += " port=" + std::to_string(closed.port());
        break;
    case Trouble::WrongPassword:
        connection += std::string(" password=") + kWrongPassword;
        break;
    case Trouble::NewerTables:
        connection += std::string(" dbname=") + kNewerDatabase;
        break;
    case Trouble::OlderTables:
        connection += std::string(" dbname=") + kOlderDatabase;
        break;
    case Trouble::NoTables:
        connection += std::string(" dbname=") + kBareDatabase;
        break;
    case Trouble::UnreadableSettings:
        // Its quote never closed: libpq cannot read the settings, and must not be quoted.
        connection += std::string(" password='") + kWrongPassword;
        break;
    }
    // The child is known in the other versions' tables too, so that only the version keeps the
    // games out of them.
    for (const char* database : {kNewerDatabase, kOlderDatabase}) {
        pqxx::connection other(std::string(kAsSuperuser) + " dbname=" + database);
        pqxx::work txn(other);
        txn.exec_params("INSERT INTO children (id, name) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                        child_, std::string("Outbox child"));
        txn.commit();
    }
    auto outbox = OpenOutbox();
    const std::vector<OutboxGame> games = AddGames(*outbox, 2, 3);

    const SendResult failed = OutboxSender(connection).send(*outbox);
    EXPECT_EQ(failed.failure, row.failure) << failed.message;
    EXPECT_EQ(failed.sent, 0);
    EXPECT_EQ(failed.left, 2);
    EXPECT_EQ(outbox->waitingCount(), 2);
    EXPECT_FALSE(failed.message.empty());
    EXPECT_EQ(failed.message.find(kWrongPassword), std::string::npos) << failed.message;
    for (const char* database : {kNewerDatabase, kOlderDatabase}) {
        pqxx::connection other(std::string(kAsSuperuser) + " dbname=" + database);
        pqxx::read_transaction txn(other);
        EXPECT_EQ(Count(txn, "SELECT count(*) FROM games WHERE child_id = $1", child_), 0)
            << database;
    }
    ExpectOnServerOnce({});

    const SendResult later = OutboxSender(kAsPupil).send(*outbox);
    EXPECT_EQ(later.failure, SendFailure::None) << later.message;
    EXPECT_EQ(later.sent, 2);
    ExpectOnServerOnce(games);
}

INSTANTIATE_TEST_SUITE_P(
    WhenTheServer, FailedSends,
    ::testing::Values(
        FailedSend{"DoesNotAnswer", Trouble::ClosedPort, SendFailure::Unreachable},
        FailedSend{"RefusesThePassword", Trouble::WrongPassword, SendFailure::Refused},
        FailedSend{"HasNewerTables", Trouble::NewerTables, SendFailure::UnknownSchema},
        FailedSend{"HasOlderTables", Trouble::OlderTables, SendFailure::UnknownSchema},
        FailedSend{"HasNoPondwiseTables", Trouble::NoTables, SendFailure::UnknownSchema},
        FailedSend{"IsNamedUnreadably", Trouble::UnreadableSettings, SendFailure::Other}),
    [](const ::testing::TestParamInfo<FailedSend>& row) { return row.param.name; });

// The journal another connection sees the outbox's file in while the outbox has it open.
std::string JournalMode(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string mode;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return mode;
}

struct Journal {
    std::string name;
    // How the file was opened before, if it was.
    std::optional<bool> before;
    bool onNetwork;
    std::string mode;
};

class Journals : public Outbox, public ::testing::WithParamInterface<Journal> {};

TEST_P(Journals, SuitTheFolder) {
    const Journal& row = GetParam();
    if (row.before.has_value()) {
        GameOutbox earlier(folder_, *row.before);
        ASSERT_TRUE(earlier.open()) << earlier.problem();
    }
    GameOutbox outbox(folder_, row.onNetwork);
    ASSERT_TRUE(outbox.open()) << outbox.problem();
    EXPECT_EQ(JournalMode(outbox.file()), row.mode);
}

INSTANTIATE_TEST_SUITE_P(
    OfTheOutbox, Journals,
    ::testing::Values(Journal{"LocalFolder", std::nullopt, false, "wal"},
                      Journal{"NetworkFolder", std::nullopt, true, "delete"},
                      // A log left from a local run must not stay in use on a network folder.
                      Journal{"NetworkFolderAfterALocalRun", false, true, "delete"},
                      Journal{"LocalFolderAfterANetworkRun", true, false, "wal"}),
    [](const ::testing::TestParamInfo<Journal>& row) { return row.param.name; });

// A game goes into the outbox whole or not at all, and comes out as it went in, oldest first.
TEST_F(Outbox, KeepsGamesWholeAndInOrder) {
    auto outbox = OpenOutbox();
    std::vector<OutboxGame> added;
    for (int number = 0; number < 3; ++number) {
        OutboxGame game = MakeGame(child_, number, number + 1);
        const std::optional<std::string> id = outbox->add(game);
        ASSERT_TRUE(id.has_value()) << outbox->problem();
        game.id = *id;
        added.push_back(game);
    }
    OutboxGame broken = MakeGame(child_, 7, 3);
    // Two landings of one number: the second cannot be kept, so neither is the game.
    broken.landings[2].seq = broken.landings[1].seq;
    EXPECT_FALSE(outbox->add(broken).has_value());
    EXPECT_EQ(outbox->waitingCount(), 3);

    const std::vector<OutboxGame> waiting = outbox->waiting();
    ASSERT_EQ(waiting.size(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(Describe(waiting[i]), Describe(added[i]));
    }
    ASSERT_TRUE(outbox->sent(added[1].id));
    const std::vector<OutboxGame> rest = outbox->waiting();
    ASSERT_EQ(rest.size(), 2U);
    EXPECT_EQ(rest[0].id, added[0].id);
    EXPECT_EQ(rest[1].id, added[2].id);
}

// Random version 4 UUIDs in their text form, none made twice.
TEST(NewGameId, IsARandomVersion4Uuid) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = NewGameId();
        ASSERT_EQ(id.size(), 36U) << id;
        for (std::size_t at : {8U, 13U, 18U, 23U}) {
            EXPECT_EQ(id[at], '-') << id;
        }
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000U);
}

} // namespace
} // namespace pondwise
