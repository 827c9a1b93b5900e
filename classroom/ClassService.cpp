/*
 * Looks for a service's section in libpq's service files and writes the connection strings that
 * use it. ClassServiceConfigured goes through the paths of ServiceFiles in order and stops at the
 * first file with the section. ClassConnection and WithServerTimeouts open no connection: they
 * build text, the first from keyword parameters, the second around a string in either of libpq's
 * forms. Nothing is kept between calls, so a changed environment or file counts at the next one.
 */
#include "ClassService.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pondwise {
namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    // A line of blanks alone must end here: `first` is npos, and substr from npos would throw.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool FileNamesService(const std::filesystem::path& file, const std::string& service) {
    // A file that is missing or cannot be read gives no lines, and so names no service.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (Trimmed(line) == "[" + service + "]") {
            return true;
        }
    }
    return false;
}

// In the order libpq reads them.
std::vector<std::filesystem::path> ServiceFiles() {
    std::vector<std::filesystem::path> files;
    if (const char* named = std::getenv("PGSERVICEFILE"); named != nullptr && *named != '\0') {
        files.emplace_back(named);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        files.emplace_back(std::filesystem::path(home) / ".pg_service.conf");
    }
    const char* sysconf = std::getenv("PGSYSCONFDIR");
    files.emplace_back(std::filesystem::path(sysconf != nullptr && *sysconf != '\0'
                                                 ? sysconf
                                                 : "/etc/postgresql-common") /
                       "pg_service.conf");
    return files;
}

std::string Quoted(const std::string& value) {
    std::string quoted = "'";
    for (const char c : value) {
        // Inside libpq's quotes these two need a backslash before them: o'k becomes 'o\'k'.
        if (c == '\'' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "'";
}

} // namespace

bool ClassServiceConfigured(const std::string& service) {
    for (const auto& file : ServiceFiles()) {
        if (FileNamesService(file, service)) {
            return true;
        }
    }
    return false;
}

std::string ClassConnection(const std::vector<std::pair<std::string, std::string>>& extra,
                            const std::string& service) {
    std::string connection = "service=" + Quoted(service);
    for (const auto& [key, value] : extra) {
        connection += " " + key + "=" + Quoted(value);
    }
    // Last, so that nothing before it can ask for less.
    return connection + " sslmode=verify-full";
}

std::string WithServerTimeouts(const std::string& connection) {
    const bool uri =
        connection.starts_with("postgresql://") || connection.starts_with("postgres://");
    // A URI with a '?' has parameters already, so these join them with '&'; without one they open
    // the list.
    if (uri) {
        return connection + (connection.find('?') == std::string::npos ? "?" : "&") +
               "connect_timeout=5&keepalives_idle=10&keepalives_interval=5&keepalives_count=3&"
               "tcp_user_timeout=30000";
    }
    // Before a caller's connect_timeout=2 this puts connect_timeout=5, and libpq takes the last
    // value of a repeated keyword.
    return "connect_timeout=5 keepalives_idle=10 keepalives_interval=5 keepalives_count=3 "
           "tcp_user_timeout=30000 " +
           connection;
}

} // namespace pondwise
