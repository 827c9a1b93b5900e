#pragma once

#include "ClassOverview.h"
#include "ClassService.h"
#include "ProblemSets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pqxx {
class connection_base;
} // namespace pqxx

namespace pondwise {

// A teacher's login to the class's server. Every call runs on the caller's thread and blocks it,
// at most a few seconds when the server does not answer; none throws. The password is given to
// one connection and kept nowhere else: when the connection is lost, the teacher logs in again.
class ClassServer {
  public:
    // `service`: the libpq connection service that names the class's server.
    explicit ClassServer(std::string service = kClassService);
    ~ClassServer();
    ClassServer(const ClassServer&) = delete;
    ClassServer& operator=(const ClassServer&) = delete;

    // Connects as `user` and checks the server's tables; on success the server stays connected.
    ClassOutcome logIn(const std::string& user, const std::string& password);
    void logOut();
    [[nodiscard]] bool loggedIn() const;
    // Whether the login is a teacher's, as the server said at login. The server decides each
    // change all the same.
    [[nodiscard]] bool teacher() const { return teacher_; }
    [[nodiscard]] const std::string& user() const { return user_; }

    // The class's children and, for each of `sets`, what the model makes of each child's games
    // of it as they stand at `nowMs`; the other sets are left unread. The model's work grows
    // with the landings read, so a window reads the set it shows. The sets' facts come from
    // `problemSets`, the source the game plays them from.
    ClassAnswer<ClassOverview> readClass(std::int64_t nowMs,
                                         const std::vector<int>& sets = EverySet(),
                                         const ProblemSetSource& problemSets = ProblemSetText);

    // The class with the one set a window shows: `set`, or else the set of the class's newest
    // game (the first set for a class that has not played).
    ClassAnswer<ClassOverview>
    readClassShowing(std::int64_t nowMs, std::optional<int> set = {},
                     const ProblemSetSource& problemSets = ProblemSetText);

    // The list of children: a teacher's only. Names are stored as given, trimmed. The added
    // child's number.
    ClassAnswer<std::int64_t> addChild(const std::string& name);
    ClassOutcome renameChild(std::int64_t child, const std::string& name);
    // Takes the child's games and landings with them.
    ClassOutcome removeChild(std::int64_t child);

  private:
    struct Connection;
    // Runs `work` on the connection and turns whatever it throws into an outcome.
    ClassOutcome guarded(const std::function<ClassOutcome(pqxx::connection_base&)>& work);

    std::string service_;
    std::string user_;
    bool teacher_ = false;
    std::unique_ptr<Connection> connection_;
};

} // namespace pondwise
