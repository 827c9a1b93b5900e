// A class's database on a private server (with_private_postgres.sh): what a pupil's and a
// teacher's login may do there, what the tables refuse whoever writes, how the server lets
// clients in, and that the schema file applies only to an empty database.

#include "LandingObserver.h"
#include "MenuChoices.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iomanip>
#include <memory>
#include <pqxx/pqxx>
#include <sstream>
#include <string>
#include <vector>

namespace pondwise {
namespace {

constexpr const char* kSchemaFile = PONDWISE_SERVER_SCHEMA;
// Insufficient privilege.
constexpr const char* kRefused = "42501";

// What every row finds on the server: one child with one finished game of two landings,
// committed once for the whole suite; every row rolls back what it does.
constexpr const char* kSeedChild = "'Seed child'";
constexpr const char* kSeedGame = "'5eed0000-0000-4000-8000-000000000001'";
constexpr const char* kNewGame = "'0e110000-0000-4000-8000-000000000002'";

std::string SeedChildId() {
    return std::string("(SELECT id FROM children WHERE name = ") + kSeedChild + ")";
}

std::string GameInsert(const std::string& id, const std::string& child, int problemSet) {
    return "INSERT INTO games (id, child_id, problem_set, level_offset, started_at_ms, "
           "ended_at_ms, score, finished) VALUES (" +
           id + ", " + child + ", " + std::to_string(problemSet) +
           ", 0, 1700000000000, 1700000090000, 40, true)";
}

std::string LandingInsert(const std::string& game, int seq, const std::string& child,
                          int problemSet, int outcome) {
    return "INSERT INTO landings (game_id, seq, child_id, problem_set, landed_at_ms, question, "
           "answer, outcome) VALUES (" +
           game + ", " + std::to_string(seq) + ", " + child + ", " + std::to_string(problemSet) +
           ", 1700000010000, '3+4', '7', " + std::to_string(outcome) + ")";
}

std::string WholeGame(const std::string& id) {
    return GameInsert(id, SeedChildId(), 2) + "; " + LandingInsert(id, 0, SeedChildId(), 2, 0) +
           "; " + LandingInsert(id, 1, SeedChildId(), 2, 1);
}

// libpqxx 6 throws its own class for the errors it knows, and leaves their code out of it.
std::string SqlState(const pqxx::sql_error& e) {
    if (!e.sqlstate().empty()) {
        return e.sqlstate();
    }
    if (dynamic_cast<const pqxx::insufficient_privilege*>(&e) != nullptr) {
        return "42501";
    }
    if (dynamic_cast<const pqxx::unique_violation*>(&e) != nullptr) {
        return "23505";
    }
    if (dynamic_cast<const pqxx::foreign_key_violation*>(&e) != nullptr) {
        return "23503";
    }
    if (dynamic_cast<const pqxx::check_violation*>(&e) != nullptr) {
        return "23514";
    }
    return "unknown";
}

bool Answers(pqxx::transaction_base& txn, const std::string& question) {
    const pqxx::result answer = txn.exec(question);
    return answer.size() == 1 && answer.columns() == 1 && answer[0][0].as<bool>();
}

// Every connection goes through the service file the script wrote; `options` add to or
// override what the service says.
std::unique_ptr<pqxx::connection> Connect(const std::string& options) {
    return std::make_unique<pqxx::connection>(options);
}

constexpr const char* kAsPupil = "service=pondwise";
constexpr const char* kAsTeacher = "service=pondwise user=test_teacher";
constexpr const char* kAsSuperuser = "service=pondwise user=postgres";

void RequirePrivateServer() {
    if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
        FAIL() << "run these tests through tests/server/with_private_postgres.sh";
    }
}

class ClassDatabase : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            return;
        }
        auto admin = Connect(kAsSuperuser);
        pqxx::work txn(*admin);
        txn.exec(std::string("INSERT INTO children (name) VALUES (") + kSeedChild + ")");
        txn.exec(WholeGame(kSeedGame));
        txn.commit();
    }

    static void TearDownTestSuite() {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            return;
        }
        auto admin = Connect(kAsSuperuser);
        pqxx::work txn(*admin);
        txn.exec(std::string("DELETE FROM children WHERE name = ") + kSeedChild);
        txn.commit();
    }

    void SetUp() override { RequirePrivateServer(); }
};

enum class Role { Pupil, Teacher };

struct Statement {
    std::string name;
    std::string sql;
    // A question that answers true once the statement has done what it says; empty when the
    // statement is itself such a question.
    std::string done;
};

struct RightsRow {
    Role role;
    Statement statement;
    bool allowed;
};

const Statement kReadChildren{
    "ReadChildren", std::string("SELECT count(*) = 1 FROM children WHERE name = ") + kSeedChild,
    ""};
const Statement kReadGames{
    "ReadGames", std::string("SELECT count(*) = 1 FROM games WHERE id = ") + kSeedGame, ""};
const Statement kReadLandings{
    "ReadLandings", std::string("SELECT count(*) = 2 FROM landings WHERE game_id = ") + kSeedGame,
    ""};
const Statement kReadSchemaVersion{"ReadSchemaVersion", "SELECT version = 1 FROM pondwise_schema",
                                   ""};
const Statement kAddWholeGame{"AddAGameWithItsLandings", WholeGame(kNewGame),
                              std::string("SELECT count(*) = 2 FROM landings WHERE game_id = ") +
                                  kNewGame};
const Statement kUpdateGame{"UpdateAGame",
                            std::string("UPDATE games SET score = 0 WHERE id = ") + kSeedGame,
                            std::string("SELECT score = 0 FROM games WHERE id = ") + kSeedGame};
const Statement kDeleteGame{"DeleteAGame", std::string("DELETE FROM games WHERE id = ") + kSeedGame,
                            std::string("SELECT NOT EXISTS (SELECT FROM games WHERE id = ") +
                                kSeedGame + ")"};
const Statement kDeleteLandings{
    "DeleteLandings", std::string("DELETE FROM landings WHERE game_id = ") + kSeedGame,
    std::string("SELECT NOT EXISTS (SELECT FROM landings WHERE game_id = ") + kSeedGame + ")"};
const Statement kTruncate{"TruncateGamesAndLandings", "TRUNCATE games, landings",
                          "SELECT NOT EXISTS (SELECT FROM games)"};
const Statement kRenameChild{
    "RenameAChild", std::string("UPDATE children SET name = 'Renamed' WHERE name = ") + kSeedChild,
    "SELECT EXISTS (SELECT FROM children WHERE name = 'Renamed')"};
const Statement kBackdateChild{
    "BackdateAChild",
    std::string("UPDATE children SET added_at = '2000-01-01' WHERE name = ") + kSeedChild,
    "SELECT EXISTS (SELECT FROM children WHERE added_at = '2000-01-01')"};
const Statement kAddChild{"AddAChild", "INSERT INTO children (name) VALUES ('New child')",
                          "SELECT EXISTS (SELECT FROM children WHERE name = 'New child')"};
const Statement kAddNumberedChild{"AddAChildWithItsOwnNumber",
                                  "INSERT INTO children (id, name) VALUES (900, 'Numbered')",
                                  "SELECT EXISTS (SELECT FROM children WHERE id = 900)"};
// Its games and landings must go with it, although neither role may delete those itself.
const Statement kDeleteChild{
    "DeleteAChild", std::string("DELETE FROM children WHERE name = ") + kSeedChild,
    std::string("SELECT NOT EXISTS (SELECT FROM children WHERE name = ") + kSeedChild +
        ") AND NOT EXISTS (SELECT FROM games WHERE id = " + kSeedGame +
        ") AND NOT EXISTS (SELECT FROM landings WHERE game_id = " + kSeedGame + ")"};
const Statement kDrawChildNumber{"DrawAChildNumber", "SELECT nextval('children_id_seq') > 0", ""};
const Statement kChangeSchemaVersion{"ChangeTheSchemaVersion",
                                     "UPDATE pondwise_schema SET version = 2",
                                     "SELECT version = 2 FROM pondwise_schema"};
const Statement kCreateTable{"CreateATable", "CREATE TABLE public.notes (line text)",
                             "SELECT to_regclass('public.notes') IS NOT NULL"};
const Statement kCreateTempTable{"CreateATemporaryTable", "CREATE TEMP TABLE notes (line text)",
                                 "SELECT to_regclass('pg_temp.notes') IS NOT NULL"};

std::vector<RightsRow> RightsRows() {
    struct Rights {
        const Statement& statement;
        bool pupil;
        bool teacher;
    };
    const std::vector<Rights> table{
        // statement            pupil  teacher
        {kReadChildren, true, true},       {kReadGames, true, true},
        {kReadLandings, true, true},       {kReadSchemaVersion, true, true},
        {kAddWholeGame, true, true},       {kUpdateGame, false, false},
        {kDeleteGame, false, false},       {kDeleteLandings, false, false},
        {kTruncate, false, false},         {kRenameChild, false, true},
        {kBackdateChild, false, false},    {kAddChild, false, true},
        {kAddNumberedChild, false, false}, {kDeleteChild, false, true},
        {kDrawChildNumber, false, true},   {kChangeSchemaVersion, false, false},
        {kCreateTable, false, false},      {kCreateTempTable, false, false},
    };
    std::vector<RightsRow> rows;
    for (const Rights& r : table) {
        rows.push_back({Role::Pupil, r.statement, r.pupil});
        rows.push_back({Role::Teacher, r.statement, r.teacher});
    }
    return rows;
}

class Rights : public ClassDatabase, public ::testing::WithParamInterface<RightsRow> {};

// A refusal counts only when the server refused for want of a right: a statement that fails for
// any other reason (a mistake in it, a constraint) would otherwise pass for a refused one.
TEST_P(Rights, AreThoseOfTheRole) {
    const RightsRow& row = GetParam();
    auto login = Connect(row.role == Role::Pupil ? kAsPupil : kAsTeacher);
    pqxx::work txn(*login);
    if (!row.allowed) {
        try {
            txn.exec(row.statement.sql);
            ADD_FAILURE() << row.statement.sql << " was let through";
        } catch (const pqxx::sql_error& e) {
            EXPECT_EQ(SqlState(e), kRefused) << e.what();
        }
        return;
    }
    if (row.statement.done.empty()) {
        EXPECT_TRUE(Answers(txn, row.statement.sql));
    } else {
        txn.exec(row.statement.sql);
        EXPECT_TRUE(Answers(txn, row.statement.done)) << row.statement.sql;
    }
}

INSTANTIATE_TEST_SUITE_P(PupilAndTeacher, Rights, ::testing::ValuesIn(RightsRows()),
                         [](const ::testing::TestParamInfo<RightsRow>& row) {
                             return std::string(row.param.role == Role::Pupil ? "Pupil_"
                                                                              : "Teacher_") +
                                    row.param.statement.name;
                         });

// What the tables refuse whoever sends it: a game sent twice, and landings that do not fit
// their game or hold values the game never makes.
struct RefusedWrite {
    std::string name;
    std::string sql;
    std::string sqlstate;
};

std::vector<RefusedWrite> RefusedWrites() {
    const std::string seed = kSeedGame;
    const std::string child = SeedChildId();
    const std::string otherGame = "'0e110000-0000-4000-8000-000000000003'";
    const int overOutcome = static_cast<int>(FactOutcome::NoMotherYet) + 1;
    return {
        {"TheSameGameSentAgain", WholeGame(seed), "23505"},
        {"ALandingSentAgain", LandingInsert(seed, 0, child, 2, 0), "23505"},
        {"ALandingOfAnotherChildThanItsGame", LandingInsert(seed, 5, "0", 2, 0), "23503"},
        {"ALandingOfAnotherSetThanItsGame", LandingInsert(seed, 5, child, 3, 0), "23503"},
        {"ALandingOfAnUnknownGame", LandingInsert(otherGame, 0, child, 2, 0), "23503"},
        {"AGameOfAnUnknownChild", GameInsert(otherGame, "0", 2), "23503"},
        {"AnOutcomeTheGameDoesNotMake", LandingInsert(seed, 5, child, 2, overOutcome), "23514"},
        {"ANegativeOutcome", LandingInsert(seed, 5, child, 2, -1), "23514"},
        {"AProblemSetPastTheLast", GameInsert(otherGame, child, kProblemSetCount + 1), "23514"},
        {"ProblemSetZero", GameInsert(otherGame, child, 0), "23514"},
    };
}

class Refused : public ClassDatabase, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(Refused, ByTheTablesForAPupil) {
    auto pupil = Connect(kAsPupil);
    pqxx::work txn(*pupil);
    try {
        txn.exec(GetParam().sql);
        ADD_FAILURE() << GetParam().sql << " was stored";
    } catch (const pqxx::sql_error& e) {
        EXPECT_EQ(SqlState(e), GetParam().sqlstate) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, Refused, ::testing::ValuesIn(RefusedWrites()),
                         [](const ::testing::TestParamInfo<RefusedWrite>& row) {
                             return row.param.name;
                         });

// The checks must not refuse what the game makes: every set of the Start menu with every
// outcome. A set added to the menu fails here until the schema knows it.
TEST_F(ClassDatabase, EverySetAndOutcomeOfTheGameIsStored) {
    auto pupil = Connect(kAsPupil);
    pqxx::work txn(*pupil);
    const std::vector<FactOutcome> outcomes{FactOutcome::Met, FactOutcome::Missed,
                                            FactOutcome::NoMotherYet};
    for (const ProblemSetChoice& set : kProblemSetChoices) {
        std::ostringstream id;
        id << "'0e110000-0000-4000-8000-" << std::setw(12) << std::setfill('0') << set.number
           << "'";
        txn.exec(GameInsert(id.str(), SeedChildId(), set.number));
        int seq = 0;
        for (const FactOutcome outcome : outcomes) {
            txn.exec(LandingInsert(id.str(), seq++, SeedChildId(), set.number,
                                   static_cast<int>(outcome)));
        }
    }
    EXPECT_TRUE(
        Answers(txn, "SELECT count(*) = " + std::to_string(kProblemSetCount * outcomes.size()) +
                         " FROM landings WHERE game_id::text LIKE '0e110000-%'"));
}

// The reads of the drill and of the class view are ranges of an index, not a walk through every
// landing of the class. The planner is kept off whole-table scans so that the tiny test tables
// show which index serves the read.
struct IndexedRead {
    std::string name;
    std::string sql;
    std::string index;
};

class Reads : public ClassDatabase, public ::testing::WithParamInterface<IndexedRead> {};

TEST_P(Reads, AreRangesOfAnIndex) {
    auto pupil = Connect(kAsPupil);
    pqxx::work txn(*pupil);
    txn.exec("SET LOCAL enable_seqscan = off");
    std::string plan;
    for (const auto& line : txn.exec("EXPLAIN " + GetParam().sql)) {
        plan += line[0].as<std::string>() + "\n";
    }
    EXPECT_NE(plan.find(GetParam().index), std::string::npos) << plan;
    EXPECT_NE(plan.find("Index Cond"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("Filter"), std::string::npos) << plan;
}

INSTANTIATE_TEST_SUITE_P(
    DrillAndClassView, Reads,
    ::testing::Values(
        IndexedRead{"OneChildsSet",
                    "SELECT question, landed_at_ms, outcome FROM landings WHERE child_id = 1 "
                    "AND problem_set = 2 ORDER BY question, landed_at_ms",
                    "landings_by_child_fact"},
        IndexedRead{"OneFactOfTheClass",
                    "SELECT child_id, outcome FROM landings WHERE problem_set = 2 AND question "
                    "= '3+4'",
                    "landings_by_set_fact"},
        IndexedRead{"OneChildsGamesOfASet",
                    "SELECT started_at_ms, score FROM games WHERE child_id = 1 AND problem_set "
                    "= 2 ORDER BY started_at_ms",
                    "games_by_child"}),
    [](const ::testing::TestParamInfo<IndexedRead>& row) { return row.param.name; });

// How a client gets in: by TLS checked against the test CA, or through the socket, and only
// with its own password.
struct Login {
    std::string name;
    std::string options;
    // Empty when the connection must be made; otherwise part of the server's or libpq's reason.
    std::string refusal;
};

class Logins : public ::testing::TestWithParam<Login> {
  protected:
    void SetUp() override { RequirePrivateServer(); }
};

TEST_P(Logins, AreLetInOnlyAsTheServerAllows) {
    const Login& login = GetParam();
    std::unique_ptr<pqxx::connection> connection;
    try {
        connection = Connect(login.options);
    } catch (const pqxx::broken_connection& e) {
        EXPECT_FALSE(login.refusal.empty()) << e.what();
        EXPECT_NE(std::string(e.what()).find(login.refusal), std::string::npos) << e.what();
        return;
    }
    ASSERT_TRUE(login.refusal.empty()) << login.options << " was let in";
    pqxx::work txn(*connection);
    const bool overSocket = login.options.find("pondwise_socket") != std::string::npos;
    EXPECT_TRUE(Answers(txn, std::string("SELECT ssl = ") + (overSocket ? "false" : "true") +
                                 " FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
}

INSTANTIATE_TEST_SUITE_P(
    ThroughTheServiceFile, Logins,
    ::testing::Values(
        Login{"PupilOverTlsVerified", "service=pondwise", ""},
        Login{"TeacherOverTlsVerified", "service=pondwise user=test_teacher", ""},
        Login{"ByTheNameLocalhost", "service=pondwise host=localhost", ""},
        Login{"ThroughTheSocket", "service=pondwise_socket", ""},
        Login{"PlainTcp", "service=pondwise sslmode=disable", "no encryption"},
        // The address is right but the name is not the certificate's: verify-full checks it.
        Login{"UnderAnotherName", "service=pondwise host=pondwise.invalid hostaddr=127.0.0.1",
              "does not match host name"},
        Login{"WrongPassword", "service=pondwise password=not-the-password",
              "password authentication failed"},
        Login{"WrongPasswordOnTheSocket", "service=pondwise_socket password=not-the-password",
              "password authentication failed"},
        Login{"UnknownLogin", "service=pondwise user=intruder password=anything",
              "password authentication failed"}),
    [](const ::testing::TestParamInfo<Login>& row) { return row.param.name; });

// The schema file, as an administrator applies it: to an empty database it applies; anything
// already there refuses it with an error and is left as it was.
struct Application {
    std::string name;
    // Run as the superuser in the fresh database before the file; "APPLY" applies the file.
    std::vector<std::string> before;
    // Empty when the file must apply; otherwise part of its error.
    std::string refusal;
};

std::string SchemaText() {
    std::ifstream file(kSchemaFile);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The server runs the file's statements in order, each as psql would send it, and stops at the
// first error.
void Apply(pqxx::connection& connection) {
    pqxx::nontransaction txn(connection);
    txn.exec(SchemaText());
}

// The names in the schema public and the version the file wrote, if any.
std::string PublicObjects(pqxx::connection& connection) {
    pqxx::nontransaction txn(connection);
    std::string names;
    for (const auto& row :
         txn.exec("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                  "c.relnamespace WHERE n.nspname = 'public' ORDER BY c.relname")) {
        names += row[0].as<std::string>() + " ";
    }
    if (Answers(txn, "SELECT to_regclass('public.pondwise_schema') IS NOT NULL")) {
        for (const auto& row : txn.exec("SELECT version FROM pondwise_schema")) {
            names += "version " + row[0].as<std::string>();
        }
    }
    return names;
}

class Applications : public ::testing::TestWithParam<Application> {
  protected:
    void SetUp() override {
        RequirePrivateServer();
        admin_ = Connect(kAsSuperuser);
        pqxx::nontransaction txn(*admin_);
        txn.exec("DROP DATABASE IF EXISTS " + Database());
        txn.exec("CREATE DATABASE " + Database());
    }

    void TearDown() override {
        if (admin_) {
            pqxx::nontransaction txn(*admin_);
            txn.exec("DROP DATABASE IF EXISTS " + Database() + " WITH (FORCE)");
        }
    }

    std::string Database() const { return "class_scratch"; }

    std::unique_ptr<pqxx::connection> admin_;
};

TEST_P(Applications, OfTheSchemaFile) {
    auto database = Connect(std::string(kAsSuperuser) + " dbname=" + Database());
    for (const std::string& step : GetParam().before) {
        if (step == "APPLY") {
            Apply(*database);
        } else {
            pqxx::nontransaction txn(*database);
            txn.exec(step);
        }
    }
    const std::string objectsBefore = PublicObjects(*database);
    if (GetParam().refusal.empty()) {
        Apply(*database);
        const std::string objects = PublicObjects(*database);
        EXPECT_NE(objects.find(" landings "), std::string::npos) << objects;
        EXPECT_TRUE(objects.ends_with(" version 1")) << objects;
        return;
    }
    try {
        Apply(*database);
        ADD_FAILURE() << "the schema file applied over " << objectsBefore;
    } catch (const pqxx::sql_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().refusal), std::string::npos) << e.what();
    }
    // The failed file leaves its transaction open and aborted; a new session sees the result.
    database = Connect(std::string(kAsSuperuser) + " dbname=" + Database());
    EXPECT_EQ(PublicObjects(*database), objectsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    ToADatabase, Applications,
    ::testing::Values(
        Application{"ThatIsEmpty", {}, ""},
        Application{"ThatHoldsItAlready", {"APPLY"}, "already holds Pondwise schema version 1"},
        Application{"ThatHoldsANewerVersion",
                    {"APPLY", "UPDATE pondwise_schema SET version = 2"},
                    "already holds Pondwise schema version 2"},
        Application{"ThatHoldsOtherTables", {"CREATE TABLE notes (line text)"}, "is not empty"}),
    [](const ::testing::TestParamInfo<Application>& row) { return row.param.name; });

} // namespace
} // namespace pondwise
