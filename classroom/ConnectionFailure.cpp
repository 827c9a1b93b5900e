#include "ConnectionFailure.h"

#include <chrono>
#include <libpq-fe.h>
#include <memory>
#include <poll.h>
#include <pqxx/pqxx>

namespace pondwise {
namespace {

// The longest the connection made to learn the server's SQLSTATE may take: the ping before it
// found a server answering.
constexpr auto kLongestRefusal = std::chrono::seconds(10);

bool IsCodeCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// libpq's message for the connection, with the server's part in its code-only form; empty when
// the connection was made after all.
std::string CodedMessage(const std::string& connection) {
    const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectStart(connection.c_str()),
                                                            &PQfinish);
    if (!conn) {
        return {};
    }
    // Set before the server's first word: the message of a refusal is made as it arrives.
    PQsetErrorVerbosity(conn.get(), PQERRORS_SQLSTATE);
    const auto deadline = std::chrono::steady_clock::now() + kLongestRefusal;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(conn.get()) != CONNECTION_BAD) {
        if (polling == PGRES_POLLING_OK) {
            return {};
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd wait{PQsocket(conn.get()),
                    static_cast<short>(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (wait.fd < 0 || ::poll(&wait, 1, static_cast<int>(left.count())) < 0) {
            return {};
        }
        polling = PQconnectPoll(conn.get());
        if (polling == PGRES_POLLING_FAILED) {
            break;
        }
    }
    const char* message = PQerrorMessage(conn.get());
    return message != nullptr ? message : "";
}

ServerFailure ByRefusalCode(const std::string& code) {
    // 28000: no pg_hba.conf line lets the login in; 28P01: a wrong password or an unknown login;
    // 42501: the login may not connect to the class's database.
    if (code.starts_with("28") || code == "42501") {
        return ServerFailure::LoginRefused;
    }
    if (code == "3D000") {
        return ServerFailure::NoSuchClass;
    }
    // Starting, stopping or recovering; too many connections at once.
    if (code.starts_with("57P") || code == "53300") {
        return ServerFailure::Unreachable;
    }
    return ServerFailure::Other;
}

} // namespace

std::optional<std::string> RefusalCode(const std::string& message) {
    // The server's part reads "SEVERITY:  CODE" and a line end; the severity is in the server's
    // language, the code never is. The last such part is the server's final word.
    std::optional<std::string> code;
    for (auto at = message.find(":  "); at != std::string::npos; at = message.find(":  ", at + 1)) {
        const std::size_t start = at + 3;
        if (start + 5 > message.size()) {
            break;
        }
        bool coded = true;
        for (std::size_t i = start; i < start + 5; ++i) {
            coded = coded && IsCodeCharacter(message[i]);
        }
        if (coded && (start + 5 == message.size() || message[start + 5] == '\n')) {
            code = message.substr(start, 5);
        }
    }
    return code;
}

std::optional<std::string> ConnectionRefusalCode(const std::string& connection) {
    return RefusalCode(CodedMessage(connection));
}

ServerFailure WhyNoConnection(const std::string& connection) {
    // Does any server answer there? The certificate is not insisted on for this question: a
    // server whose certificate is not the school's still answers.
    const char* const keywords[] = {"dbname", "sslmode", nullptr};
    const char* const values[] = {connection.c_str(), "prefer", nullptr};
    switch (PQpingParams(keywords, values, 1)) {
    case PQPING_OK:
        break;
    case PQPING_NO_ATTEMPT:
        return ServerFailure::Other;
    case PQPING_REJECT:
    case PQPING_NO_RESPONSE:
        return ServerFailure::Unreachable;
    }
    const std::string message = CodedMessage(connection);
    if (message.empty()) {
        // Connected after all, or the server went quiet: worth another try later.
        return ServerFailure::Unreachable;
    }
    if (const std::optional<std::string> code = RefusalCode(message)) {
        return ByRefusalCode(*code);
    }
    // A server answered without TLS in question, and the connection that insists on the
    // school's CA failed before the server said a word: the certificate did not pass.
    return ServerFailure::Untrusted;
}

ServerFailure StatementFailure(const std::exception& error) {
    if (dynamic_cast<const pqxx::broken_connection*>(&error) != nullptr ||
        dynamic_cast<const pqxx::in_doubt_error*>(&error) != nullptr) {
        return ServerFailure::Unreachable;
    }
    if (dynamic_cast<const pqxx::insufficient_privilege*>(&error) != nullptr) {
        return ServerFailure::NotAllowed;
    }
    if (dynamic_cast<const pqxx::undefined_table*>(&error) != nullptr ||
        dynamic_cast<const pqxx::undefined_function*>(&error) != nullptr ||
        dynamic_cast<const pqxx::undefined_column*>(&error) != nullptr) {
        return ServerFailure::UnknownSchema;
    }
    if (dynamic_cast<const pqxx::integrity_constraint_violation*>(&error) != nullptr ||
        dynamic_cast<const pqxx::data_exception*>(&error) != nullptr) {
        return ServerFailure::GameRefused;
    }
    if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&error)) {
        const std::string& code = sql->sqlstate();
        if (code.starts_with("08") || code.starts_with("57P")) {
            return ServerFailure::Unreachable;
        }
    }
    return ServerFailure::Other;
}

} // namespace pondwise
