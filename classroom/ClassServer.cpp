#include "ClassServer.h"

#include "ConnectionFailure.h"
#include "ServerConnection.h"
#include "ServerSchema.h"

#include <exception>
#include <pqxx/pqxx>

namespace pondwise {
namespace {

// A statement the server has not answered in this long is given up: the teacher is told, and
// the window is free again. A year's class takes the server a tenth of a second per set.
constexpr const char* kSlowServerOptions = "-c statement_timeout=30000";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

ClassFailure ClassFailureOf(ServerFailure failure) {
    switch (failure) {
    case ServerFailure::None:
        return ClassFailure::None;
    case ServerFailure::Unreachable:
        return ClassFailure::Unreachable;
    case ServerFailure::Untrusted:
        return ClassFailure::Untrusted;
    case ServerFailure::LoginRefused:
        return ClassFailure::LoginRefused;
    case ServerFailure::NoSuchClass:
        return ClassFailure::NoSuchClass;
    case ServerFailure::UnknownSchema:
        return ClassFailure::UnknownSchema;
    case ServerFailure::NotAllowed:
        return ClassFailure::NotAllowed;
    case ServerFailure::GameRefused:
    case ServerFailure::Other:
        break;
    }
    return ClassFailure::Other;
}

} // namespace

struct ClassServer::Connection {
    explicit Connection(const std::string& options) : db(options) {}
    pqxx::connection db;
};

ClassServer::ClassServer(std::string service) : service_(std::move(service)) {}

ClassServer::~ClassServer() = default;

bool ClassServer::loggedIn() const {
    return connection_ != nullptr;
}

void ClassServer::logOut() {
    connection_.reset();
    user_.clear();
    teacher_ = false;
}

ClassOutcome ClassServer::logIn(const std::string& user, const std::string& password) {
    logOut();
    // Without a name or a password libpq would log in with the service's own, or the passfile's:
    // a classroom machine's pupil login, not the teacher's.
    if (Trimmed(user).empty()) {
        return {ClassFailure::LoginRefused, "no login name was given"};
    }
    if (password.empty()) {
        return {ClassFailure::LoginRefused, "no password was given"};
    }
    const std::string options = WithServerTimeouts(ClassConnection(
        {{"user", user}, {"password", password}, {"options", kSlowServerOptions}}, service_));
    const Scrubber scrubber(options);
    const auto fail = [&scrubber](ClassFailure failure, const std::string& message) {
        return ClassOutcome{failure, scrubber.clean(message)};
    };
    if (!scrubber.readable()) {
        return fail(ClassFailure::Other, "the connection settings cannot be read");
    }
    std::unique_ptr<Connection> opened;
    try {
        opened = std::make_unique<Connection>(options);
    } catch (const pqxx::broken_connection& e) {
        return fail(ClassFailureOf(WhyNoConnection(options)), e.what());
    } catch (const std::exception& e) {
        return fail(ClassFailure::Other, e.what());
    } catch (...) {
        return fail(ClassFailure::Other, "the server could not be reached");
    }
    bool teacher = false;
    try {
        pqxx::read_transaction txn(opened->db);
        if (const auto mismatch = ServerSchemaMismatch(txn)) {
            return fail(ClassFailure::UnknownSchema, *mismatch);
        }
        // Whatever the class's groups are named: a teacher's login keeps the list of children.
        teacher = txn.exec1("SELECT has_table_privilege('children', 'DELETE')")[0].as<bool>();
    } catch (const pqxx::insufficient_privilege& e) {
        // A login of the server that is not one of the class's.
        return fail(ClassFailure::LoginRefused, e.what());
    } catch (const pqxx::broken_connection& e) {
        return fail(ClassFailure::Unreachable, e.what());
    } catch (const std::exception& e) {
        return fail(ClassFailure::Other, e.what());
    } catch (...) {
        return fail(ClassFailure::Other, "the server's answer could not be read");
    }
    connection_ = std::move(opened);
    user_ = user;
    teacher_ = teacher;
    return {};
}

ClassOutcome ClassServer::guarded(const std::function<ClassOutcome(pqxx::connection_base&)>& work) {
    if (!connection_) {
        return {ClassFailure::Unreachable, "not logged in"};
    }
    try {
        return work(connection_->db);
    } catch (const pqxx::broken_connection& e) {
        // Never used again: libpqxx would make it anew behind the teacher's back, with the
        // password it keeps for that. The window asks for the password again instead.
        logOut();
        return {ClassFailure::Unreachable, e.what()};
    } catch (const pqxx::in_doubt_error& e) {
        // Whether the server committed is unknown; the list read afresh after logging in again
        // shows it.
        logOut();
        return {ClassFailure::Unreachable, e.what()};
    } catch (const pqxx::insufficient_privilege& e) {
        return {ClassFailure::NotAllowed, e.what()};
    } catch (const pqxx::undefined_table& e) {
        return {ClassFailure::UnknownSchema, e.what()};
    } catch (const std::exception& e) {
        return {ClassFailure::Other, e.what()};
    } catch (...) {
        return {ClassFailure::Other, "the server's answer could not be read"};
    }
}

ClassAnswer<std::int64_t> ClassServer::addChild(const std::string& name) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) {
        return ClassAnswer<std::int64_t>(
            ClassOutcome{ClassFailure::EmptyName, "a child's name cannot be empty"});
    }
    std::int64_t added = 0;
    ClassOutcome outcome = guarded([&](pqxx::connection_base& db) {
        pqxx::work txn(db, "add child");
        const std::int64_t id =
            txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id", trimmed)[0]
                .as<std::int64_t>();
        txn.commit();
        added = id;
        return ClassOutcome{};
    });
    return ClassAnswer<std::int64_t>(std::move(outcome), added);
}

ClassOutcome ClassServer::renameChild(std::int64_t child, const std::string& name) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) {
        return {ClassFailure::EmptyName, "a child's name cannot be empty"};
    }
    return guarded([&](pqxx::connection_base& db) {
        pqxx::work txn(db, "rename child");
        const pqxx::result changed =
            txn.exec_params("UPDATE children SET name = $1 WHERE id = $2", trimmed, child);
        txn.commit();
        if (changed.affected_rows() == 0) {
            return ClassOutcome{ClassFailure::NoSuchChild, "the child is not on the server"};
        }
        return ClassOutcome{};
    });
}

ClassOutcome ClassServer::removeChild(std::int64_t child) {
    return guarded([&](pqxx::connection_base& db) {
        pqxx::work txn(db, "remove child");
        const pqxx::result removed = txn.exec_params("DELETE FROM children WHERE id = $1", child);
        txn.commit();
        if (removed.affected_rows() == 0) {
            return ClassOutcome{ClassFailure::NoSuchChild, "the child is not on the server"};
        }
        return ClassOutcome{};
    });
}

} // namespace pondwise
