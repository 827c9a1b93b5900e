#pragma once

#include <exception>
#include <optional>
#include <string>

namespace pondwise {

// The version of the class server's tables this program reads and writes; it refuses every
// other, older or newer.
inline constexpr int kServerSchemaVersion = 2;

// Why the class's server could not be used. Told by libpq's own codes and the server's
// SQLSTATEs, never by the words of a message: a server speaks the language it was set up in.
enum class ServerFailure {
    None,
    // Nothing answered at the server's address, the server was not taking connections, or the
    // connection was lost on the way.
    Unreachable,
    // A server answered, but its certificate could not be checked against the school's CA.
    Untrusted,
    // The server turned the login away: an unknown name, a wrong password, a login that is not
    // one of the class's.
    LoginRefused,
    // The server holds no database of the name the settings give.
    NoSuchClass,
    // The server's tables are of a version this program does not know, or not Pondwise's.
    UnknownSchema,
    // The login may not do what was asked.
    NotAllowed,
    // The server refused one game as it stands: not whole, not sane, or not of a child of the
    // class. Sending it again changes nothing.
    GameRefused,
    Other,
};

// Why a connection with the libpq connection string `connection` failed. Asks libpq's ping
// whether a server answers at all (without insisting on its certificate), and then makes one
// connection of its own to learn the server's SQLSTATE. Blocks for as long as libpq's timeouts
// in `connection` allow; never throws.
ServerFailure WhyNoConnection(const std::string& connection);

// The SQLSTATE a server gave when it refused a connection, read from libpq's message made in
// its code-only form; nothing when no server gave one.
std::optional<std::string> RefusalCode(const std::string& libpqMessage);

// The SQLSTATE with which the server refuses one connection made now with `connection`;
// nothing when the connection was made, or no server gave a code.
std::optional<std::string> ConnectionRefusalCode(const std::string& connection);

// What the failure of a statement on a connection that was made means: `error` is what
// libpqxx threw.
ServerFailure StatementFailure(const std::exception& error);

} // namespace pondwise
