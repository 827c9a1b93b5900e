#pragma once

// What the tests beside a private server (with_private_postgres.sh) share: the logins'
// passwords as a person would type them, the server taken away and brought back, a port that
// refuses every connection, and what a game the server takes is made of.

#include "MenuChoices.h"
#include "ProblemSets.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pondwise::testing {

// The facts of a set as the game deals them, question and answer, in the set's order: the only
// landings the server takes.
inline std::vector<std::pair<std::string, std::string>> FactsOfSet(int problemSet) {
    std::vector<std::pair<std::string, std::string>> facts;
    ParseProblemSet(ProblemSetTextOf(problemSet), [&facts](const ProblemItem& item) {
        facts.emplace_back(item.question, item.answer);
        return true;
    });
    return facts;
}

// The wall clock, in milliseconds since 1970: the server takes games of about now only.
inline std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

inline constexpr std::int64_t kDayMs = 86400000;

inline std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The wrapper's "pondwise" service with its database or port changed, under another name.
inline std::string ServiceLike(const std::string& serviceFile, const std::string& name,
                               const std::string& key, const std::string& value) {
    std::istringstream in(serviceFile);
    std::string section = "[" + name + "]\n";
    bool inPondwise = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[")) {
            inPondwise = line == "[pondwise]";
            continue;
        }
        if (inPondwise && !line.empty()) {
            section += line.starts_with(key + "=") ? key + "=" + value : line;
            section += "\n";
        }
    }
    return section;
}

// The right answer of a question such as "3+4" or "10-2".
inline std::string AnswerOf(const std::string& question) {
    const auto sign = question.find_first_of("+-", 1);
    if (sign == std::string::npos) {
        return {};
    }
    const int a = std::stoi(question.substr(0, sign));
    const int b = std::stoi(question.substr(sign + 1));
    return std::to_string(question[sign] == '+' ? a + b : a - b);
}

// A login's password as the wrapper wrote it in the passfile.
inline std::string PasswordOf(const std::string& user) {
    const char* passfile = std::getenv("PGPASSFILE");
    std::ifstream in(passfile != nullptr ? passfile : "");
    const std::string prefix = "*:*:*:" + user + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) {
            return line.substr(prefix.size());
        }
    }
    return {};
}

// Runs the program the wrapper names in `variable` (POSTGRES_TEST_STOP or POSTGRES_TEST_START)
// to stop or start its server; true once that is done.
inline bool ChangeServer(const char* variable) {
    const char* program = std::getenv(variable);
    return program != nullptr && std::system(("'" + std::string(program) + "'").c_str()) == 0;
}

// A port on this machine that refuses connections: bound, so that nothing else takes it, and
// never listening.
class ClosedPort {
  public:
    ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (socket_ >= 0 &&
            ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~ClosedPort() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    [[nodiscard]] int port() const { return port_; }

  private:
    int socket_;
    int port_ = 0;
};

} // namespace pondwise::testing
