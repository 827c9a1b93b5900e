#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pondwise {

// The connection service a school names in libpq's service file for its class's server.
inline constexpr const char* kClassService = "pondwise";

// Whether libpq's service files name `service`: the user's (PGSERVICEFILE, or
// ~/.pg_service.conf) or the system's (pg_service.conf in PGSYSCONFDIR, or in
// /etc/postgresql-common, where Debian's libpq looks). When one does, the game keeps its record on
// that server; otherwise in the SQLite file at home.
bool ClassServiceConfigured(const std::string& service = kClassService);

// A libpq connection string for `service` with `extra` parameters after it (a teacher's user
// name and password, say). Each value is quoted, so that no name or password can add a parameter
// of its own. The server's certificate is always checked against the school's CA
// (sslmode=verify-full): libpq ignores it on a local socket, and on any other host a service
// that asks for less is overruled.
std::string ClassConnection(const std::vector<std::pair<std::string, std::string>>& extra = {},
                            const std::string& service = kClassService);

// `connection` given up on after five seconds when no server answers, and after about half a
// minute when a connection goes silent half-way (keepalives while it waits for an answer, the
// user timeout while what it wrote is not taken), so that no thread of the game is held for good.
// In the keyword form, settings the caller wrote come later and win.
std::string WithServerTimeouts(const std::string& connection);

} // namespace pondwise
