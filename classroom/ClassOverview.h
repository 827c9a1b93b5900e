#pragma once

#include "ClassService.h"
#include "FactKnowledge.h"
#include "MenuChoices.h"
#include "ProblemSets.h"
#include "Translatable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// Why something asked of the class's server did not happen.
enum class ClassFailure {
    None,
    // No server answered, or the connection was lost on the way: log in again.
    Unreachable,
    // A server answered, but its certificate is not the school's CA's.
    Untrusted,
    // The server turned the login away (unknown name, wrong password, not one of the class's).
    LoginRefused,
    // The server holds no database of the class's name: the machine's settings name another.
    NoSuchClass,
    // The server's tables are of a version this program does not know, or are not Pondwise's.
    UnknownSchema,
    // The login may read the class but not change its children (a pupil's).
    NotAllowed,
    // The child is not on the server (any more).
    NoSuchChild,
    // A name with nothing in it.
    EmptyName,
    Other,
};

struct ClassOutcome {
    ClassFailure failure = ClassFailure::None;
    // For the log and the window's details; never holds the password.
    std::string message;
    [[nodiscard]] bool ok() const { return failure == ClassFailure::None; }
};

// One child of the class as the memory model reads their record now.
struct ClassChild {
    std::int64_t id = 0;
    std::string name;
    // The end of the child's newest game; nothing for a child who has not played.
    std::optional<std::int64_t> lastPlayedMs;
    // By Start item, set 1 first.
    std::array<KnowledgeTally, kProblemSetCount> knowledge{};

    [[nodiscard]] const KnowledgeTally& knowledgeOf(int problemSet) const;
};

// How many of the class's children have a fact of a set weak or due for review. A child who has
// never met the fact is not counted: the class cannot need to review what it was never taught.
struct FactNeed {
    std::string question;
    int children = 0;
    // Of all the class's children; 0 for a class without children.
    double share = 0;
};

struct ClassOverview {
    std::vector<ClassChild> children;
    // By Start item, set 1 first: every fact of the set once, in the set's order.
    std::array<std::vector<FactNeed>, kProblemSetCount> needs{};
    // By Start item: whether the set was read. A set not read has every child's counts and the
    // class's needs at nought.
    std::array<bool, kProblemSetCount> read{};
    // The set of the class's newest game, the one a teacher most likely asks about first.
    std::optional<int> newestSet;
    // The meetings the model read (landings that had a mother on the board).
    std::int64_t meetings = 0;

    [[nodiscard]] const std::vector<FactNeed>& needsOf(int problemSet) const;
    [[nodiscard]] bool hasRead(int problemSet) const;
};

// Whether `problemSet` is a Start item's number, and its place in a class's arrays by set.
bool IsClassSet(int problemSet);
std::size_t ClassSetIndex(int problemSet);

// Every set, for ClassServer::load.
std::vector<int> EverySet();

// The facts of the set the largest share of the class needs, most first (the set's order among
// equals), leaving out those no child needs; at most `count`.
std::vector<FactNeed> MostNeeded(const ClassOverview& overview, int problemSet,
                                 std::size_t count = 5);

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

    // Reads the class's children and, for each of `sets`, what the model makes of each child's
    // games of it as they stand at `nowMs`; the other sets are left unread. The model's work
    // grows with the landings read, so a window reads the set it shows. The sets' facts come
    // from `problemSets`, the source the game plays them from.
    ClassOutcome load(ClassOverview& overview, std::int64_t nowMs,
                      const std::vector<int>& sets = EverySet(),
                      const ProblemSetSource& problemSets = ProblemSetText);

    // Reads the class with the one set a window shows: `set`, or else the set of the class's
    // newest game (the first set for a class that has not played).
    ClassOutcome open(ClassOverview& overview, std::int64_t nowMs, std::optional<int> set = {},
                      const ProblemSetSource& problemSets = ProblemSetText);

    // The list of children: a teacher's only. Names are stored as given, trimmed.
    ClassOutcome addChild(const std::string& name, std::int64_t* added = nullptr);
    ClassOutcome renameChild(std::int64_t child, const std::string& name);
    // Takes the child's games and landings with them.
    ClassOutcome removeChild(std::int64_t child);

  private:
    struct Connection;
    // Runs `work` on the connection and turns whatever it throws into an outcome.
    template <typename Work> ClassOutcome guarded(Work&& work);

    std::string service_;
    std::string user_;
    bool teacher_ = false;
    std::unique_ptr<Connection> connection_;
};

} // namespace pondwise
