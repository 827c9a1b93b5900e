// Why the class's server could not be used, told the same whatever language the server speaks
// (with_private_postgres.sh with POSTGRES_TEST_LC_MESSAGES): a wrong password, a database that
// is not there, a stopped server and a certificate of another CA each reach the teacher's login
// and the classroom's outbox as what they are.

#include "ClassOverview.h"
#include "ClassServer.h"
#include "ClassService.h"
#include "ConnectionFailure.h"
#include "GameOutbox.h"
#include "OutboxSender.h"
#include "PrivateServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <string>

namespace pondwise {
namespace {

using testing::ChangeServer;
using testing::FileText;
using testing::PasswordOf;
using testing::ServiceLike;

// Distinctive text, so that finding it in a failure message can only mean the password was
// repeated there.
constexpr const char* kWrongPassword = "not-the-password-31415";
// This service and the next exist only in the service file that SetUpTestSuite writes, so they can
// be looked up only once PGSERVICEFILE names that file.
constexpr const char* kWrongDatabaseService = "pondwise_wrong_database";
constexpr const char* kWrongCaService = "pondwise_wrong_ca";

// POSTGRES_TEST_ROOT must be set before this is called, since a path cannot be built from a null
// pointer.
std::filesystem::path TestRoot() {
    return std::getenv("POSTGRES_TEST_ROOT");
}

// What the server says to a wrong password, in its own language.
std::string ServerWordsForAWrongPassword() {
    try {
        pqxx::connection refused(std::string("service=pondwise password=") + kWrongPassword);
    } catch (const pqxx::broken_connection& e) {
        return e.what();
    }
    // Reached only if the server let the login in. The empty text then fails the search for the
    // expected words in either language.
    return {};
}

enum class Trouble { WrongPassword, WrongDatabase, StoppedServer, WrongCa };

// One trouble and what each side must make of it. The teacher's login and the outbox report
// failures in enums of their own, so a row names both. The name becomes part of the test's name,
// so it must be unique and free of spaces.
struct Failure {
    std::string name;
    Trouble trouble;
    ClassFailure teacher;
    SendFailure outbox;
};

class FailureWords : public ::testing::TestWithParam<Failure> {
  protected:
    // GoogleTest counts the plain test and the parameterised ones as separate suites, so in a full
    // run this happens twice. The second time PGSERVICEFILE already names the file written here,
    // which is why its text is read whole before the file is opened for writing.
    static void SetUpTestSuite() {
        // Leaves quietly, because SetUp then fails each test with the reason.
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            return;
        }
        // A CA of its own, which never signed the server's certificate.
        const std::filesystem::path other = TestRoot() / "other-ca.crt";
        // The key is left unencrypted so that openssl asks for no passphrase. Its output is thrown
        // away, so the exit status alone tells whether the certificate was made.
        const std::string make =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
            "-nodes -keyout '" +
            (TestRoot() / "other-ca.key").string() + "' -out '" + other.string() +
            "' -days 2 -subj '/CN=Another CA' >/dev/null 2>&1";
        ASSERT_EQ(std::system(make.c_str()), 0);
        const std::string original = FileText(std::getenv("PGSERVICEFILE"));
        const std::filesystem::path services = TestRoot() / "failure_words_services.conf";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the environment points to it. The newline keeps the first added service off an
        // unfinished last line.
        std::ofstream(services) << original << "\n"
                                << ServiceLike(original, kWrongDatabaseService, "dbname",
                                               "class_not_there")
                                << ServiceLike(original, kWrongCaService, "sslrootcert",
                                               other.string());
        ::setenv("PGSERVICEFILE", services.c_str(), 1);
    }

    void SetUp() override {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            GTEST_FAIL() << "run these tests through tests/classroom/with_private_postgres.sh";
        }
    }
};

// The server really speaks the language the run asked for: otherwise the rows below would try
// nothing.
TEST_F(FailureWords, AreTheServersOwnLanguage) {
    const char* language = std::getenv("POSTGRES_TEST_LC_MESSAGES");
    const std::string words = ServerWordsForAWrongPassword();
    // A prefix is compared, so zh_CN.UTF-8 takes this branch too. An unset variable or another
    // language expects the English words.
    if (language != nullptr && std::string(language).starts_with("zh_CN")) {
        EXPECT_NE(words.find("认证失败"), std::string::npos) << words;
        EXPECT_EQ(words.find("authentication failed"), std::string::npos) << words;
    } else {
        EXPECT_NE(words.find("password authentication failed"), std::string::npos) << words;
    }
}

// Starts from details that would work, spoils one thing for both clients, lets each try once, and
// compares the results only after the server and the folder are put back.
TEST_P(FailureWords, TellTheTeacherAndTheOutboxWhatHappened) {
    const Failure& row = GetParam();
    std::string service = kClassService;
    std::string password = PasswordOf("test_teacher");
    std::string outboxConnection = "service=pondwise";
    switch (row.trouble) {
    case Trouble::WrongPassword:
        password = kWrongPassword;
        // A parameter written in the connection string wins over the same one from the service, so
        // only the password changes.
        outboxConnection += std::string(" password=") + kWrongPassword;
        break;
    case Trouble::WrongDatabase:
        service = kWrongDatabaseService;
        outboxConnection = std::string("service=") + kWrongDatabaseService;
        break;
    case Trouble::WrongCa:
        service = kWrongCaService;
        outboxConnection = std::string("service=") + kWrongCaService;
        break;
    // The details stay right here, as it is the server that changes, further down.
    case Trouble::StoppedServer:
        break;
    }
    // mkdtemp writes the folder's real name over the Xs, so this must be a writable array.
    char folder[] = "/tmp/failure-words.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    GameOutbox outbox(folder, false);
    ASSERT_TRUE(outbox.open()) << outbox.problem();
    OutboxGame game;
    game.childId = 1;
    game.problemSet = 1;
    game.startedAtMs = game.endedAtMs = testing::NowMs();
    ASSERT_TRUE(outbox.add(game).has_value());

    if (row.trouble == Trouble::StoppedServer) {
        ASSERT_TRUE(ChangeServer("POSTGRES_TEST_STOP"));
    }
    ClassServer teacher(service);
    const ClassOutcome login = teacher.logIn("test_teacher", password);
    const SendResult sent = OutboxSender(outboxConnection).send(outbox);
    // Started again before any result is checked, as later tests need the server. A failed start
    // is noted without leaving the test, so the folder is still removed.
    if (row.trouble == Trouble::StoppedServer) {
        EXPECT_TRUE(ChangeServer("POSTGRES_TEST_START"));
    }
    std::filesystem::remove_all(folder);

    EXPECT_EQ(login.failure, row.teacher) << login.message;
    EXPECT_EQ(sent.failure, row.outbox) << sent.message;
    // The one game added above must still be in the outbox after the failed send.
    EXPECT_EQ(sent.left, 1);
    // Messages may name the trouble but never the password. Only the wrong password row uses this
    // text, so only there can these two checks fail.
    EXPECT_EQ(login.message.find(kWrongPassword), std::string::npos) << login.message;
    EXPECT_EQ(sent.message.find(kWrongPassword), std::string::npos) << sent.message;
}

INSTANTIATE_TEST_SUITE_P(
    OfTheServer, FailureWords,
    ::testing::Values(Failure{"AWrongPassword", Trouble::WrongPassword, ClassFailure::LoginRefused,
                              SendFailure::Refused},
                      Failure{"ADatabaseNotThere", Trouble::WrongDatabase,
                              ClassFailure::NoSuchClass, SendFailure::NoSuchClass},
                      Failure{"AStoppedServer", Trouble::StoppedServer, ClassFailure::Unreachable,
                              SendFailure::Unreachable},
                      Failure{"ACertificateOfAnotherCa", Trouble::WrongCa, ClassFailure::Untrusted,
                              SendFailure::Untrusted}),
    [](const ::testing::TestParamInfo<Failure>& row) { return row.param.name; });

// The code is read from libpq's code-only message, whatever the words around it.
TEST(RefusalCode, IsReadFromTheCodeAloneInAnyLanguage) {
    // An empty code means that the message holds none in libpq's form.
    struct Row {
        std::string message;
        std::optional<std::string> code;
    };
    const std::vector<Row> rows{
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  28P01\n", "28P01"},
        {"connection to server at \"127.0.0.1\", port 5432 failed: 致命错误:  3D000\n", "3D000"},
        // The last word of the server counts: libpq tried another address first.
        {"connection to server at \"::1\" failed: FATAL:  57P03\nconnection to server at "
         "\"127.0.0.1\" failed: FATAL:  42501\n",
         "42501"},
        {"connection to server at \"127.0.0.1\", port 5432 failed: server certificate for "
         "\"127.0.0.1\" does not match host name \"x\"\n",
         std::nullopt},
        // Words that look like a code but are not libpq's form of one.
        {"FATAL:  password authentication failed for user \"t\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RefusalCode(row.message), row.code) << row.message;
    }
}

} // namespace
} // namespace pondwise
