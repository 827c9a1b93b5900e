// A class's record as one machine of the class sees it, against a private server
// (with_private_postgres.sh): games played here reach the server once and count at once, offline
// too; the children are the teacher's; a server whose tables this program does not know is read
// and written nothing.

#include "ClassRecord.h"

#include "ClassService.h"
#include "PrivateServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pqxx/pqxx>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using pondwise::testing::AnswerOf;
using pondwise::testing::ChangeServer;
using pondwise::testing::kDayMs;
using pondwise::testing::NowMs;

namespace pondwise {
namespace {

constexpr const char* kAsSuperuser = "service=pondwise user=postgres";
// Nothing listens on port 1: a server that is not there, refused at once.
constexpr const char* kNoServer =
    "host=127.0.0.1 port=1 dbname=class_test user=test_pupil sslmode=verify-full";

std::string SchemaText() {
    std::ifstream file(PONDWISE_SERVER_SCHEMA);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::array<LandedTadpole, 2> Pair(const std::string& q0, FactOutcome o0, const std::string& q1,
                                  FactOutcome o1) {
    return {LandedTadpole{q0, AnswerOf(q0), o0}, LandedTadpole{q1, AnswerOf(q1), o1}};
}

// When the tests' games are played: lately, as the server takes games of about now only.
const std::int64_t kPlayedAt = NowMs() - 2 * kDayMs;

// Plays a game of three landings on `record` for `child`, starting at `atMs`.
void PlayGame(RecordAccess& record, std::int64_t child, std::int64_t atMs, bool finish = true) {
    const auto game = record.addGame(2, 0, atMs, child);
    ASSERT_TRUE(game);
    ASSERT_TRUE(record.addLanding(*game, Pair("3+4", FactOutcome::Met, "2+2", FactOutcome::Missed),
                                  10, atMs + 10000));
    ASSERT_TRUE(record.addLanding(
        *game, Pair("3+4", FactOutcome::Met, "1+1", FactOutcome::NoMotherYet), 20, atMs + 20000));
    ASSERT_TRUE(record.addLanding(*game, Pair("5+1", FactOutcome::Missed, "3+4", FactOutcome::Met),
                                  30, atMs + 30000));
    if (finish) {
        ASSERT_TRUE(record.finishGame(*game, 40, atMs + 40000));
    }
}

// Waits up to `seconds` for `done`.
template <typename Done> bool Eventually(Done done, int seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class ClassRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            GTEST_FAIL() << "run these tests through tests/classroom/with_private_postgres.sh";
        }
        char folder[] = "/tmp/class-record-test.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        pqxx::connection admin(kAsSuperuser);
        pqxx::work txn(admin);
        txn.exec("TRUNCATE children RESTART IDENTITY CASCADE");
        ann_ = txn.exec1("INSERT INTO children (name) VALUES ('Ann') RETURNING id")[0]
                   .as<std::int64_t>();
        bo_ = txn.exec1("INSERT INTO children (name) VALUES ('Bo') RETURNING id")[0]
                  .as<std::int64_t>();
        txn.commit();
    }

    void TearDown() override {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    std::unique_ptr<ClassRecord> Open(const std::string& connection = ClassConnection()) {
        auto record = std::make_unique<ClassRecord>(connection, folder_, false);
        EXPECT_TRUE(record->open()) << record->problem();
        return record;
    }

    // Games and landings of the child on the server.
    static std::pair<int, int> OnServer(std::int64_t child) {
        pqxx::connection admin(kAsSuperuser);
        pqxx::read_transaction txn(admin);
        return {
            txn.exec_params1("SELECT count(*) FROM games WHERE child_id = $1", child)[0].as<int>(),
            txn.exec_params1("SELECT count(*) FROM landings WHERE child_id = $1", child)[0]
                .as<int>()};
    }

    static int Waiting(ClassRecord& record) { return record.sharedState().waiting; }

    std::filesystem::path folder_;
    std::int64_t ann_ = 0;
    std::int64_t bo_ = 0;
};

// A game the server refuses (its child deleted there while this machine still knew them) is
// kept on this machine and counted as refused, not as waiting; the game after it, of a child
// the class still has, goes. The next run offers the refused game once more.
TEST_F(ClassRecordTest, AGameTheServerRefusesIsCountedAsRefusedAndHoldsBackNothing) {
    {
        auto record = Open();
        ASSERT_EQ(record->children().size(), 2u);
        {
            pqxx::connection admin(kAsSuperuser);
            pqxx::work txn(admin);
            txn.exec_params("DELETE FROM children WHERE id = $1", bo_);
            txn.commit();
        }
        PlayGame(*record, bo_, kPlayedAt);
        PlayGame(*record, ann_, kPlayedAt + 100000);
        ASSERT_TRUE(Eventually([&] {
            const SharedRecordState state = record->sharedState();
            return state.refusedGames == 1 && state.waiting == 0;
        }));
        EXPECT_EQ(OnServer(ann_), std::make_pair(1, 6));
        EXPECT_FALSE(record->sharedState().refused) << "the login itself was let in";
    }
    auto again = Open();
    ASSERT_TRUE(Eventually([&] {
        const SharedRecordState state = again->sharedState();
        return state.tried && state.refusedGames == 1 && state.waiting == 0;
    }));
    EXPECT_EQ(OnServer(ann_), std::make_pair(1, 6));
}

TEST_F(ClassRecordTest, TheChildrenAreTheTeachersAndTheChoiceIsThisMachines) {
    {
        auto record = Open();
        std::vector<std::string> names;
        for (const Child& child : record->children()) {
            names.push_back(child.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bo"}));
        EXPECT_FALSE(record->canChangeChildren());
        EXPECT_FALSE(record->addChild("Cy"));
        EXPECT_FALSE(record->renameChild(ann_, "Anna"));
        EXPECT_FALSE(record->deleteChild(bo_));
        EXPECT_FALSE(record->chooseChild(bo_ + 100)) << "a child the class does not have";
        EXPECT_EQ(record->chosenChild()->id, ann_);
        EXPECT_TRUE(record->chooseChild(bo_));
        EXPECT_TRUE(record->setWeakDrill(bo_, true));
    }
    // Kept on this machine for the next run, and known there while the server does not answer.
    auto offline = Open(kNoServer);
    const auto chosen = offline->chosenChild();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, bo_);
    EXPECT_EQ(chosen->name, "Bo");
    EXPECT_TRUE(chosen->weakDrill);
    EXPECT_EQ(offline->children().size(), 2u);
    pqxx::connection admin(kAsSuperuser);
    pqxx::read_transaction txn(admin);
    EXPECT_EQ(
        txn.exec1("SELECT string_agg(name, ',' ORDER BY id) FROM children")[0].as<std::string>(),
        "Ann,Bo");
}

TEST_F(ClassRecordTest, AGameReachesTheServerOnceAndCountsOnce) {
    auto record = Open();
    PlayGame(*record, ann_, kPlayedAt);
    ASSERT_TRUE(Eventually([&] { return OnServer(ann_).first == 1 && Waiting(*record) == 0; }));
    EXPECT_EQ(OnServer(ann_), std::make_pair(1, 6));
    EXPECT_EQ(OnServer(bo_), std::make_pair(0, 0));
    // Read back while the server's copy, the copy sent in this run and the outbox all know it.
    EXPECT_EQ(record->gameCount(ann_), 1);
    EXPECT_EQ(record->gameCount(bo_), 0);
    const auto facts = record->factCounts(2, ann_);
    ASSERT_EQ(facts.size(), 4u);
    EXPECT_EQ(facts[2].question, "3+4");
    EXPECT_EQ(facts[2].met, 3);
    const auto meetings = record->factMeetings(ann_, 2);
    ASSERT_EQ(meetings.size(), 3u) << "a landing with no mother is no meeting";
    // And by a machine that has never seen it.
    std::filesystem::remove_all(folder_);
    auto other = Open();
    EXPECT_EQ(other->gameCount(ann_), 1);
    EXPECT_EQ(other->lastGames(2, 30, ann_).size(), 1u);
    EXPECT_EQ(other->lastGames(2, 30, ann_).front().score, 40);
    // What Bo's drill reads of the class: Ann's facts, read with the whole class at once.
    const auto others = other->othersFactMeetings(bo_, 2);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others.front().size(), meetings.size());
    EXPECT_TRUE(other->othersFactMeetings(ann_, 2).empty()) << "Bo has met nothing";
}

TEST_F(ClassRecordTest, AGamePlayedOfflineCountsAtOnceAndIsSentLater) {
    {
        auto online = Open();
        ASSERT_EQ(online->children().size(), 2u);
    }
    {
        auto offline = Open(kNoServer);
        PlayGame(*offline, bo_, kPlayedAt);
        // The game being played counts as it goes, as at home.
        const auto game = offline->addGame(2, 1, kPlayedAt + 100000, bo_);
        ASSERT_TRUE(game);
        ASSERT_TRUE(offline->addLanding(*game,
                                        Pair("9+1", FactOutcome::Missed, "9+1", FactOutcome::Met),
                                        5, kPlayedAt + 110000));
        EXPECT_EQ(offline->gameCount(bo_), 2);
        EXPECT_EQ(offline->factMeetings(bo_, 2).size(), 4u);
        ASSERT_TRUE(Eventually([&] { return offline->sharedState().tried; }));
        const SharedRecordState state = offline->sharedState();
        EXPECT_FALSE(state.answering);
        EXPECT_EQ(state.waiting, 1);
        EXPECT_EQ(OnServer(bo_).first, 0);
        // Closing keeps the unfinished game too.
    }
    auto online = Open();
    ASSERT_TRUE(Eventually([&] { return Waiting(*online) == 0 && OnServer(bo_).first == 2; }));
    EXPECT_EQ(OnServer(bo_), std::make_pair(2, 8));
    EXPECT_EQ(online->gameCount(bo_), 2);
    EXPECT_EQ(online->gameCount(), 2);
    pqxx::connection admin(kAsSuperuser);
    pqxx::read_transaction txn(admin);
    EXPECT_EQ(
        txn.exec_params1("SELECT count(*) FROM games WHERE child_id = $1 AND finished", bo_)[0]
            .as<int>(),
        1);
}

// A program killed in the middle of a game, or on a machine switched off, loses none of what was
// played: the next run on that outbox files the game as it stood, unfinished, and sends it once.
// A game still being played by another program on the same outbox (the same login on a second
// machine) is left to it, and reaches the server whole when it ends.
TEST_F(ClassRecordTest, AGameCutShortByACrashIsKeptAndOneStillPlayedIsLeftAlone) {
    {
        auto online = Open();
        ASSERT_EQ(online->children().size(), 2u);
    }
    const pid_t player = ::fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
        auto record = std::make_unique<ClassRecord>(kNoServer, folder_, false);
        if (!record->open()) {
            ::_exit(2);
        }
        const auto game = record->addGame(2, 0, kPlayedAt, bo_);
        const bool landed =
            game &&
            record->addLanding(*game, Pair("3+4", FactOutcome::Met, "2+2", FactOutcome::Missed), 10,
                               kPlayedAt + 10000) &&
            record->addLanding(*game, Pair("5+1", FactOutcome::Missed, "1+1", FactOutcome::Met), 20,
                               kPlayedAt + 20000);
        if (!landed) {
            ::_exit(3);
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(player, &status, 0), player);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the player stopped with " << WEXITSTATUS(status);

    // Offline, so that nothing leaves the outbox before the end.
    auto second = Open(kNoServer);
    auto meanwhile = Open(kNoServer);
    PlayGame(*meanwhile, ann_, kPlayedAt + 100000, false);
    {
        // A third program on the outbox while the second one is still in its game.
        auto third = Open(kNoServer);
        EXPECT_EQ(Waiting(*third), 1) << "the killed program's game only";
        EXPECT_EQ(third->gameCount(bo_), 1);
        EXPECT_EQ(third->factMeetings(bo_, 2).size(), 4u);
    }
    second.reset();
    meanwhile.reset();
    auto online = Open();
    ASSERT_TRUE(Eventually([&] {
        return Waiting(*online) == 0 && OnServer(bo_).first == 1 && OnServer(ann_).first == 1;
    }));
    EXPECT_EQ(OnServer(bo_), std::make_pair(1, 4));
    EXPECT_EQ(OnServer(ann_), std::make_pair(1, 6));
    pqxx::connection admin(kAsSuperuser);
    pqxx::read_transaction txn(admin);
    const auto cutShort =
        txn.exec_params1("SELECT finished, score, ended_at_ms FROM games WHERE child_id = $1", bo_);
    EXPECT_FALSE(cutShort[0].as<bool>());
    EXPECT_EQ(cutShort[1].as<int>(), 20);
    EXPECT_EQ(cutShort[2].as<std::int64_t>(), kPlayedAt + 20000);
}

// Tables of a later version, or of an earlier one, than this program's.
class TablesOfAnotherVersion : public ClassRecordTest, public ::testing::WithParamInterface<int> {};

TEST_P(TablesOfAnotherVersion, AreNeitherReadNorWritten) {
    {
        pqxx::connection admin(kAsSuperuser);
        pqxx::nontransaction txn(admin);
        txn.exec("DROP DATABASE IF EXISTS class_other WITH (FORCE)");
        txn.exec("CREATE DATABASE class_other");
        pqxx::connection other(std::string(kAsSuperuser) + " dbname=class_other");
        pqxx::nontransaction apply(other);
        apply.exec(SchemaText());
        apply.exec_params("UPDATE pondwise_schema SET version = $1", GetParam());
        apply.exec("INSERT INTO children (name) VALUES ('Other child')");
        apply.exec("GRANT class_other_pupil TO test_pupil");
    }
    // Children known from the class's usual server, then the server's tables change.
    { ASSERT_EQ(Open()->children().size(), 2u); }
    auto record = Open(ClassConnection({{"dbname", "class_other"}}));
    EXPECT_EQ(record->children().size(), 2u) << "the children known before, not the new tables'";
    PlayGame(*record, ann_, kPlayedAt);
    ASSERT_TRUE(Eventually([&] { return record->sharedState().tablesUnknown; }));
    EXPECT_EQ(Waiting(*record), 1);
    EXPECT_EQ(record->gameCount(ann_), 1);
    pqxx::connection other(std::string(kAsSuperuser) + " dbname=class_other");
    pqxx::read_transaction txn(other);
    EXPECT_EQ(txn.exec1("SELECT count(*) FROM games")[0].as<int>(), 0);
}

INSTANTIATE_TEST_SUITE_P(OfVersion, TablesOfAnotherVersion, ::testing::Values(3, 1),
                         [](const ::testing::TestParamInfo<int>& version) {
                             return version.param > 1 ? std::string("Later") : "Earlier";
                         });

// The server goes down between two games and comes back: the second game waits and counts
// meanwhile, then arrives once, and the machine reads the server again on a new connection.
TEST_F(ClassRecordTest, AServerRestartedBetweenGamesLosesNothing) {
    auto record = Open();
    PlayGame(*record, ann_, kPlayedAt);
    ASSERT_TRUE(Eventually([&] { return OnServer(ann_).first == 1 && Waiting(*record) == 0; }));
    ASSERT_TRUE(ChangeServer("POSTGRES_TEST_STOP"));
    PlayGame(*record, ann_, kPlayedAt + 100000);
    const bool noticed = Eventually([&] { return !record->sharedState().answering; });
    EXPECT_EQ(record->gameCount(ann_), 2);
    EXPECT_EQ(Waiting(*record), 1);
    ASSERT_TRUE(ChangeServer("POSTGRES_TEST_START")) << "the server did not start again";
    ASSERT_TRUE(noticed) << "the send to a stopped server was not noticed";
    record->sendSoon();
    ASSERT_TRUE(Eventually([&] { return OnServer(ann_).first == 2 && Waiting(*record) == 0; }));
    EXPECT_EQ(OnServer(ann_), std::make_pair(2, 12));
    EXPECT_TRUE(Eventually([&] { return record->sharedState().answering; }));
    EXPECT_EQ(record->gameCount(ann_), 2);
}

// A server that takes the connection and never answers, and one that turns the login away: the
// window is held at most for the connection's timeout once, the games wait, and the report is
// told why.
TEST_F(ClassRecordTest, AServerThatDoesNotAnswerOrRefusesHoldsNothingUp) {
    { ASSERT_EQ(Open()->children().size(), 2u); }
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));

    struct Case {
        const char* why;
        std::string connection;
        bool refused;
    };
    int played = 0;
    for (const Case& c :
         {Case{"a server that never answers",
               "host=127.0.0.1 port=" + port +
                   " dbname=class_test user=test_pupil sslmode=verify-full",
               false},
          Case{"a wrong password", ClassConnection({{"password", "not the password"}}), true}}) {
        SCOPED_TRACE(c.why);
        auto record = Open(c.connection);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(record->children().size(), 2u) << "the children known from before";
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::seconds(15));
        PlayGame(*record, ann_, kPlayedAt);
        ASSERT_TRUE(Eventually([&] { return record->sharedState().tried; }));
        const auto again = std::chrono::steady_clock::now();
        EXPECT_EQ(record->gameCount(ann_), played + 1);
        EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(1))
            << "a read soon after the server failed waits for nothing";
        const SharedRecordState state = record->sharedState();
        EXPECT_EQ(state.refused, c.refused);
        EXPECT_EQ(state.answering, c.refused) << "a login turned away was answered";
        EXPECT_EQ(state.detail.find("not the password"), std::string::npos) << state.detail;
        EXPECT_EQ(state.waiting, ++played);
        EXPECT_EQ(OnServer(ann_).first, 0);
    }
    ::close(silent);
}

} // namespace
} // namespace pondwise
