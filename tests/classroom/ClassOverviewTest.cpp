// The teacher's view of a class against a private server (with_private_postgres.sh): what it
// reads of each child equals what the memory model makes of the same games, the teacher keeps
// the list of children and a pupil cannot, and a login or a server it cannot use is refused with
// a reason that never holds the password.

#include "ClassOverview.h"

#include "ClassCsv.h"
#include "ClassServer.h"
#include "FactKnowledge.h"
#include "MenuChoices.h"
#include "PrivateServer.h"
#include "ProblemSets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <pqxx/pqxx>
#include <random>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using pondwise::testing::AnswerOf;
using pondwise::testing::ClosedPort;
using pondwise::testing::FileText;
using pondwise::testing::PasswordOf;
using pondwise::testing::ServiceLike;

namespace pondwise {
namespace {

constexpr const char* kSchemaFile = PONDWISE_SERVER_SCHEMA;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// When the tests read the class: a while after the seeded games, so that some facts have faded.
constexpr std::int64_t kNowMs = 1700000000000LL + 60 * kDayMs;

// Services of their own, written beside the wrapper's: this suite's class database, ones whose
// tables are of a newer and of an older version, one without Pondwise's tables, and a port where
// no server is.
constexpr const char* kViewService = "class_view";
constexpr const char* kNewerService = "class_view_newer";
constexpr const char* kOlderService = "class_view_older";
constexpr const char* kBareService = "class_view_bare";
constexpr const char* kClosedService = "class_view_closed";

bool HavePrivateServer() {
    return std::getenv("POSTGRES_TEST_ROOT") != nullptr;
}

std::string AsSuperuser(const std::string& service) {
    return "service=" + service + " user=postgres";
}

// One child's games as the test wrote them, and its own copy of what the model reads.
struct SeededChild {
    std::string name;
    std::int64_t id = 0;
    std::optional<std::int64_t> lastPlayedMs;
    std::array<std::map<std::string, std::vector<FactMeeting>>, kProblemSetCount> meetings;
};

std::vector<std::string> SetQuestions(int problemSet) {
    std::vector<std::string> questions;
    ParseProblemSet(ProblemSetTextOf(problemSet), [&](const ProblemItem& item) {
        questions.push_back(item.question);
        return true;
    });
    return questions;
}

std::string GameId(int number) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", number);
    return id;
}

class ClassView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!HavePrivateServer()) {
            return;
        }
        const std::string original = FileText(std::getenv("PGSERVICEFILE"));
        closed_ = new ClosedPort;
        const std::filesystem::path services =
            std::filesystem::path(std::getenv("POSTGRES_TEST_ROOT")) / "class_view_services.conf";
        std::ofstream(services) << original << "\n"
                                << ServiceLike(original, kViewService, "dbname", "class_view")
                                << ServiceLike(original, kNewerService, "dbname", "class_newer")
                                << ServiceLike(original, kOlderService, "dbname", "class_older")
                                << ServiceLike(original, kBareService, "dbname", "class_bare")
                                << ServiceLike(original, kClosedService, "port",
                                               std::to_string(closed_->port()));
        ::setenv("PGSERVICEFILE", services.c_str(), 1);

        pqxx::connection admin(AsSuperuser("pondwise"));
        pqxx::nontransaction txn(admin);
        for (const char* database : {"class_view", "class_newer", "class_older", "class_bare"}) {
            txn.exec(std::string("DROP DATABASE IF EXISTS ") + database + " WITH (FORCE)");
            txn.exec(std::string("CREATE DATABASE ") + database);
        }
        const std::string schema = FileText(kSchemaFile);
        for (const char* service : {kViewService, kNewerService, kOlderService}) {
            pqxx::connection db(AsSuperuser(service));
            pqxx::nontransaction apply(db);
            apply.exec(schema);
        }
        // The tests' logins are the pupil and the teacher of each of these classes.
        for (const char* database : {"class_view", "class_newer", "class_older"}) {
            txn.exec(std::string("GRANT ") + database + "_pupil TO test_pupil");
            txn.exec(std::string("GRANT ") + database + "_teacher TO test_teacher");
        }
        pqxx::connection newer(AsSuperuser(kNewerService));
        pqxx::nontransaction(newer).exec("UPDATE pondwise_schema SET version = 3");
        pqxx::connection older(AsSuperuser(kOlderService));
        pqxx::nontransaction(older).exec("UPDATE pondwise_schema SET version = 1");
    }

    static void TearDownTestSuite() {
        delete closed_;
        closed_ = nullptr;
        if (!HavePrivateServer()) {
            return;
        }
        pqxx::connection admin(AsSuperuser("pondwise"));
        pqxx::nontransaction txn(admin);
        for (const char* database : {"class_view", "class_newer", "class_older", "class_bare"}) {
            txn.exec(std::string("DROP DATABASE IF EXISTS ") + database + " WITH (FORCE)");
        }
    }

    // Every test starts from a class without children.
    void SetUp() override {
        if (!HavePrivateServer()) {
            GTEST_FAIL() << "run these tests through tests/classroom/with_private_postgres.sh";
        }
        pqxx::connection admin(AsSuperuser(kViewService));
        pqxx::nontransaction(admin).exec("TRUNCATE children CASCADE");
    }

    static ClassOutcome LogIn(ClassServer& server, const std::string& user) {
        return server.logIn(user, PasswordOf(user));
    }

    // Adds the child and `games` games of 25 landings in each of `sets`, a day apart from
    // `firstDayMs` on, the
    // newest written first so that the server's order of rows is not the games' order. A few
    // landings find no mother (which tells the model nothing), and the last landing of each game
    // is the set's last fact, which the other landings never draw.
    static SeededChild Seed(const std::string& name, const std::vector<int>& sets, int games,
                            unsigned seed, std::int64_t firstDayMs = 1700000000000LL) {
        SeededChild child;
        child.name = name;
        pqxx::connection admin(AsSuperuser(kViewService));
        pqxx::work txn(admin);
        child.id = txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id", name)[0]
                       .as<std::int64_t>();
        std::mt19937 random(seed);
        // How often this child finds the mother: children of one class differ.
        const double skill = 0.55 + 0.4 * static_cast<double>(seed % 5) / 4.0;
        struct Game {
            int set;
            std::int64_t startMs;
            std::vector<std::pair<std::string, int>> landings;
        };
        std::vector<Game> played;
        for (const int set : sets) {
            const std::vector<std::string> questions = SetQuestions(set);
            for (int g = 0; g < games; ++g) {
                Game game{set,
                          firstDayMs + g * kDayMs + set * 3600000LL +
                              static_cast<std::int64_t>(random() % 600000),
                          {}};
                for (int seq = 0; seq < 25; ++seq) {
                    std::string question =
                        seq == 24
                            ? questions.back()
                            : questions[random() % std::min<std::size_t>(questions.size(), 12)];
                    const double draw = std::uniform_real_distribution<>(0, 1)(random);
                    const int outcome = draw < 0.08 ? 2 : draw < 0.08 + 0.92 * skill ? 0 : 1;
                    game.landings.emplace_back(std::move(question), outcome);
                }
                played.push_back(std::move(game));
            }
        }
        for (const Game& game : played) {
            const std::int64_t ended = game.startMs + 25 * 3000 + 1000;
            child.lastPlayedMs = std::max(child.lastPlayedMs.value_or(0), ended);
            for (std::size_t seq = 0; seq < game.landings.size(); ++seq) {
                const auto& [question, outcome] = game.landings[seq];
                if (outcome != 2) {
                    child.meetings[static_cast<std::size_t>(game.set - 1)][question].push_back(
                        {game.startMs + 3000 * static_cast<std::int64_t>(seq), outcome == 0});
                }
            }
        }
        for (auto game = played.rbegin(); game != played.rend(); ++game) {
            const std::string id = GameId(nextGame_++);
            txn.exec_params("INSERT INTO games (id, child_id, problem_set, level_offset, "
                            "started_at_ms, ended_at_ms, score, finished) VALUES ($1::uuid, $2, "
                            "$3, 0, $4, $5, 100, true)",
                            id, child.id, game->set, game->startMs,
                            game->startMs + 25 * 3000 + 1000);
            for (std::size_t seq = 0; seq < game->landings.size(); ++seq) {
                txn.exec_params("INSERT INTO landings (game_id, seq, child_id, problem_set, "
                                "landed_at_ms, question, answer, outcome) VALUES ($1::uuid, $2, "
                                "$3, $4, $5, $6, $7, $8)",
                                id, static_cast<int>(seq), child.id, game->set,
                                game->startMs + 3000 * static_cast<std::int64_t>(seq),
                                game->landings[seq].first, AnswerOf(game->landings[seq].first),
                                game->landings[seq].second);
            }
        }
        txn.commit();
        return child;
    }

    // What ReadFacts makes of the test's own copy of the child's set.
    static std::map<std::string, FactReading> Expected(const SeededChild& child, int problemSet) {
        std::vector<FactMeetings> record;
        for (const auto& [question, meetings] :
             child.meetings[static_cast<std::size_t>(problemSet - 1)]) {
            record.push_back({question, meetings});
        }
        return ReadFacts(record, kNowMs);
    }

    static int CountOnServer(const std::string& sql, std::int64_t child) {
        pqxx::connection admin(AsSuperuser(kViewService));
        pqxx::read_transaction txn(admin);
        return txn.exec_params1(sql, child)[0].as<int>();
    }

    static inline ClosedPort* closed_ = nullptr;
    static inline int nextGame_ = 1;
};

std::string Describe(const KnowledgeTally& t) {
    return "known " + std::to_string(t.known) + ", due " + std::to_string(t.due) + ", weak " +
           std::to_string(t.weak) + ", not yet seen " + std::to_string(t.notYetSeen);
}

// Each child's counts for every set are what the memory model makes of that child's games, the
// class's needs are the children with a fact weak or due, and a child without games has every
// fact not yet seen.
TEST_F(ClassView, ReadsEachChildAsTheModelDoes) {
    std::vector<SeededChild> seeded{Seed("Anna", {2, 4}, 9, 1), Seed("Ben", {2}, 5, 2),
                                    Seed("Chen", {2, 3, 5}, 4, 3, kNowMs - 5 * kDayMs),
                                    Seed("Dana", {}, 0, 4)};
    ClassServer server(kViewService);
    const ClassOutcome login = LogIn(server, "test_teacher");
    ASSERT_TRUE(login.ok()) << login.message;
    EXPECT_TRUE(server.teacher());
    const ClassAnswer<ClassOverview> loaded = server.readClass(kNowMs);
    ASSERT_TRUE(loaded.ok()) << loaded.message;
    const ClassOverview& overview = loaded.value;

    ASSERT_EQ(overview.children.size(), seeded.size());
    std::map<FactState, int> statesSeen;
    for (std::size_t c = 0; c < seeded.size(); ++c) {
        const SeededChild& expected = seeded[c];
        const ClassChild& child = overview.children[c];
        EXPECT_EQ(child.id, expected.id);
        EXPECT_EQ(child.name, expected.name);
        EXPECT_EQ(child.lastPlayedMs, expected.lastPlayedMs) << expected.name;
        for (const ProblemSetChoice& choice : kProblemSetChoices) {
            const auto readings = Expected(expected, choice.number);
            for (const auto& [question, reading] : readings) {
                ++statesSeen[reading.state];
            }
            EXPECT_EQ(Describe(child.knowledgeOf(choice.number)),
                      Describe(TallyKnowledge(choice.number, readings, ProblemSetText)))
                << expected.name << ", set " << choice.number;
        }
    }
    // The games must give the model every state to read, or a mix-up between two would pass.
    EXPECT_GT(statesSeen[FactState::Known], 0);
    EXPECT_GT(statesSeen[FactState::Due], 0);
    EXPECT_GT(statesSeen[FactState::Weak], 0);
    EXPECT_EQ(Describe(overview.children[3].knowledgeOf(2)), Describe(KnowledgeTally{0, 0, 0, 45}));
    EXPECT_FALSE(overview.children[3].lastPlayedMs.has_value());

    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        const std::vector<FactNeed>& needs = overview.needsOf(choice.number);
        std::vector<std::string> questions;
        for (const std::string& q : SetQuestions(choice.number)) {
            if (std::find(questions.begin(), questions.end(), q) == questions.end()) {
                questions.push_back(q);
            }
        }
        ASSERT_EQ(needs.size(), questions.size()) << "set " << choice.number;
        for (std::size_t f = 0; f < needs.size(); ++f) {
            int children = 0;
            for (const SeededChild& child : seeded) {
                const auto readings = Expected(child, choice.number);
                const auto found = readings.find(questions[f]);
                children += found != readings.end() && (found->second.state == FactState::Weak ||
                                                        found->second.state == FactState::Due);
            }
            EXPECT_EQ(needs[f].question, questions[f]);
            EXPECT_EQ(needs[f].children, children) << needs[f].question;
            EXPECT_DOUBLE_EQ(needs[f].share, children / 4.0) << needs[f].question;
        }
    }
    // A window reads the set it shows: first the set of the newest game (Chen's fifth), then
    // whichever the teacher picks, each alone and as the whole class's reading has it.
    for (const std::optional<int> set : {std::optional<int>(), std::optional<int>(2)}) {
        const ClassAnswer<ClassOverview> opened = server.readClassShowing(kNowMs, set);
        ASSERT_TRUE(opened.ok()) << opened.message;
        const ClassOverview& shown = opened.value;
        EXPECT_EQ(shown.newestSet, 5);
        const int read = set.value_or(5);
        for (const ProblemSetChoice& choice : kProblemSetChoices) {
            EXPECT_EQ(shown.hasRead(choice.number), choice.number == read) << choice.number;
        }
        ASSERT_EQ(shown.children.size(), overview.children.size());
        for (std::size_t c = 0; c < shown.children.size(); ++c) {
            EXPECT_EQ(Describe(shown.children[c].knowledgeOf(read)),
                      Describe(overview.children[c].knowledgeOf(read)));
            EXPECT_EQ(shown.children[c].lastPlayedMs, overview.children[c].lastPlayedMs);
        }
        ASSERT_EQ(shown.needsOf(read).size(), overview.needsOf(read).size());
        for (std::size_t f = 0; f < shown.needsOf(read).size(); ++f) {
            EXPECT_EQ(shown.needsOf(read)[f].children, overview.needsOf(read)[f].children);
        }
    }

    const std::vector<FactNeed> most = MostNeeded(overview, 2, 3);
    ASSERT_FALSE(most.empty());
    for (std::size_t i = 1; i < most.size(); ++i) {
        EXPECT_GE(most[i - 1].children, most[i].children);
    }
    for (const FactNeed& need : overview.needsOf(2)) {
        EXPECT_LE(need.children, most.front().children);
    }
}

// One row per child and set with the counts and when the child last played; a name that a
// spreadsheet would split or run stays one text cell.
TEST_F(ClassView, ExportsTheClassAsCsv) {
    const SeededChild a = Seed("Li, \"Ming\"", {2}, 3, 7);
    Seed("=1+1", {}, 0, 8);
    ClassServer server(kViewService);
    ASSERT_TRUE(LogIn(server, "test_teacher").ok());
    const ClassAnswer<ClassOverview> overview = server.readClass(kNowMs);
    ASSERT_TRUE(overview.ok()) << overview.message;
    const std::string csv = ClassCsv(overview.value);

    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        ASSERT_TRUE(line.ends_with("\r")) << line;
        lines.push_back(line.substr(0, line.size() - 1));
    }
    ASSERT_EQ(lines.size(), 1 + 2 * static_cast<std::size_t>(kProblemSetCount));
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF孩子,题组,已掌握,该复习,薄弱,还没见过,上次玩");
    const KnowledgeTally t = TallyKnowledge(2, Expected(a, 2), ProblemSetText);
    const std::string counts = std::to_string(t.known) + "," + std::to_string(t.due) + "," +
                               std::to_string(t.weak) + "," + std::to_string(t.notYetSeen) + ",";
    EXPECT_TRUE(lines[2].starts_with("\"Li, \"\"Ming\"\"\",10以内加法," + counts)) << lines[2];
    EXPECT_EQ(lines[2].size(), lines[2].find(counts) + counts.size() + 19) << lines[2];
    EXPECT_EQ(lines[1 + kProblemSetCount + 1], "'=1+1,10以内加法,0,0,0,45,");

    // With one set read, the file has that set's rows alone, never noughts for the others.
    const ClassAnswer<ClassOverview> oneSet = server.readClassShowing(kNowMs, 2);
    ASSERT_TRUE(oneSet.ok()) << oneSet.message;
    const std::string partial = ClassCsv(oneSet.value);
    EXPECT_EQ(std::count(partial.begin(), partial.end(), '\n'), 3) << partial;
    EXPECT_NE(partial.find("\r\n\"Li, \"\"Ming\"\"\",10以内加法," + counts), std::string::npos)
        << partial;
}

// A teacher adds, renames and removes children; removing one takes their games with them.
TEST_F(ClassView, TeacherKeepsTheListOfChildren) {
    const SeededChild played = Seed("Played", {2}, 2, 5);
    ClassServer server(kViewService);
    ASSERT_TRUE(LogIn(server, "test_teacher").ok());

    const ClassAnswer<std::int64_t> eva = server.addChild("  Eva  ");
    ASSERT_TRUE(eva.ok()) << eva.message;
    const std::int64_t added = eva.value;
    ClassOutcome outcome = server.renameChild(played.id, "Played again");
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    ClassAnswer<ClassOverview> read = server.readClass(kNowMs);
    ASSERT_TRUE(read.ok()) << read.message;
    const ClassOverview& overview = read.value;
    ASSERT_EQ(overview.children.size(), 2U);
    EXPECT_EQ(overview.children[0].name, "Played again");
    EXPECT_EQ(overview.children[1].id, added);
    EXPECT_EQ(overview.children[1].name, "Eva");

    outcome = server.removeChild(played.id);
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(CountOnServer("SELECT count(*) FROM games WHERE child_id = $1", played.id), 0);
    EXPECT_EQ(CountOnServer("SELECT count(*) FROM landings WHERE child_id = $1", played.id), 0);
    read = server.readClass(kNowMs);
    ASSERT_TRUE(read.ok()) << read.message;
    ASSERT_EQ(overview.children.size(), 1U);
    EXPECT_EQ(overview.children[0].id, added);

    // A child gone meanwhile, and a name of blanks, change nothing.
    EXPECT_EQ(server.renameChild(played.id, "Ghost").failure, ClassFailure::NoSuchChild);
    EXPECT_EQ(server.removeChild(played.id).failure, ClassFailure::NoSuchChild);
    EXPECT_EQ(server.addChild(" \t ").failure, ClassFailure::EmptyName);
    EXPECT_EQ(server.renameChild(added, "").failure, ClassFailure::EmptyName);
    EXPECT_EQ(CountOnServer("SELECT count(*) FROM children WHERE id <> $1", added), 0);
    EXPECT_EQ(CountOnServer("SELECT count(*) FROM children WHERE id = $1 AND name = 'Eva'", added),
              1);
}

// A pupil's login reads the class but every change is refused, as a refusal, and nothing changes.
TEST_F(ClassView, PupilMayReadButNotChangeChildren) {
    const SeededChild child = Seed("Fei", {2}, 2, 6);
    ClassServer server(kViewService);
    const ClassOutcome login = LogIn(server, "test_pupil");
    ASSERT_TRUE(login.ok()) << login.message;
    EXPECT_FALSE(server.teacher());
    const ClassAnswer<ClassOverview> overview = server.readClass(kNowMs);
    ASSERT_TRUE(overview.ok()) << overview.message;
    ASSERT_EQ(overview.value.children.size(), 1U);

    EXPECT_EQ(server.addChild("Gus").failure, ClassFailure::NotAllowed);
    EXPECT_EQ(server.renameChild(child.id, "Renamed").failure, ClassFailure::NotAllowed);
    EXPECT_EQ(server.removeChild(child.id).failure, ClassFailure::NotAllowed);
    // Still logged in: a refusal is no lost connection.
    EXPECT_TRUE(server.loggedIn());
    EXPECT_EQ(
        CountOnServer("SELECT count(*) FROM children WHERE id = $1 AND name = 'Fei'", child.id), 1);
    EXPECT_EQ(CountOnServer("SELECT count(*) FROM children WHERE id <> $1", child.id), 0);
    EXPECT_EQ(CountOnServer("SELECT count(*) FROM landings WHERE child_id = $1", child.id), 50);
}

enum class Login {
    WrongPassword,
    NoPassword,
    UnknownUser,
    NoName,
    NewerTables,
    OlderTables,
    NoTables,
    NoServer
};

struct RefusedLogin {
    std::string name;
    Login login;
    ClassFailure failure;
};

constexpr const char* kWrongPassword = "not-the-teachers-password-4711";

class RefusedLogins : public ClassView, public ::testing::WithParamInterface<RefusedLogin> {};

// Nothing is read, the teacher is told why, and the message never holds the password typed.
TEST_P(RefusedLogins, SayWhyWithoutThePassword) {
    const RefusedLogin& row = GetParam();
    std::string service = kViewService;
    std::string user = "test_teacher";
    std::string password = kWrongPassword;
    switch (row.login) {
    case Login::WrongPassword:
        break;
    case Login::NoPassword:
        password.clear();
        break;
    case Login::UnknownUser:
        user = "nobody_at_all";
        break;
    case Login::NoName:
        user = "  ";
        break;
    case Login::NewerTables:
        service = kNewerService;
        password = PasswordOf(user);
        break;
    case Login::OlderTables:
        service = kOlderService;
        password = PasswordOf(user);
        break;
    case Login::NoTables:
        service = kBareService;
        password = PasswordOf(user);
        break;
    case Login::NoServer:
        service = kClosedService;
        break;
    }
    ClassServer server(service);
    const ClassOutcome login = server.logIn(user, password);
    EXPECT_EQ(login.failure, row.failure) << login.message;
    EXPECT_FALSE(login.message.empty());
    EXPECT_EQ(login.message.find(kWrongPassword), std::string::npos) << login.message;
    if (!password.empty()) {
        EXPECT_EQ(login.message.find(password), std::string::npos) << login.message;
    }
    EXPECT_FALSE(server.loggedIn());
    EXPECT_EQ(server.readClass(kNowMs).failure, ClassFailure::Unreachable);
    EXPECT_EQ(server.addChild("Intruder").failure, ClassFailure::Unreachable);
}

INSTANTIATE_TEST_SUITE_P(
    WhenTheLogin, RefusedLogins,
    ::testing::Values(
        RefusedLogin{"HasTheWrongPassword", Login::WrongPassword, ClassFailure::LoginRefused},
        RefusedLogin{"HasNoPassword", Login::NoPassword, ClassFailure::LoginRefused},
        RefusedLogin{"IsUnknown", Login::UnknownUser, ClassFailure::LoginRefused},
        RefusedLogin{"HasNoName", Login::NoName, ClassFailure::LoginRefused},
        RefusedLogin{"FindsNewerTables", Login::NewerTables, ClassFailure::UnknownSchema},
        RefusedLogin{"FindsOlderTables", Login::OlderTables, ClassFailure::UnknownSchema},
        RefusedLogin{"FindsNoPondwiseTables", Login::NoTables, ClassFailure::UnknownSchema},
        RefusedLogin{"FindsNoServer", Login::NoServer, ClassFailure::Unreachable}),
    [](const ::testing::TestParamInfo<RefusedLogin>& row) { return row.param.name; });

// A server that drops the teacher's connection: the next read says so and asks for a new login
// instead of making one with a password kept for it.
TEST_F(ClassView, ALostConnectionAsksForTheLoginAgain) {
    ClassServer server(kViewService);
    ASSERT_TRUE(LogIn(server, "test_teacher").ok());
    {
        pqxx::connection admin(AsSuperuser(kViewService));
        pqxx::nontransaction txn(admin);
        ASSERT_GT(
            txn.exec_params1("SELECT count(*) FILTER (WHERE pg_terminate_backend(pid, 10000)) "
                             "FROM pg_stat_activity WHERE usename = $1",
                             std::string("test_teacher"))[0]
                .as<int>(),
            0);
    }
    const ClassAnswer<ClassOverview> cut = server.readClass(kNowMs);
    EXPECT_EQ(cut.failure, ClassFailure::Unreachable);
    EXPECT_TRUE(cut.value.children.empty()) << "a failed read gives no class";
    EXPECT_FALSE(server.loggedIn());
    EXPECT_EQ(server.addChild("Late").failure, ClassFailure::Unreachable);
    ASSERT_TRUE(LogIn(server, "test_teacher").ok());
    EXPECT_TRUE(server.readClass(kNowMs).ok());
}

} // namespace
} // namespace pondwise
