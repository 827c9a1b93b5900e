#pragma once

#include "FactKnowledge.h"
#include "MenuChoices.h"
#include "ProblemSets.h"
#include "Translatable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// An outcome and, when it went well, what the server gave: usable wherever only the outcome is
// wanted.
template <typename Value> struct ClassAnswer : ClassOutcome {
    ClassAnswer() = default;
    explicit ClassAnswer(ClassOutcome outcome, Value given = {})
        : ClassOutcome(std::move(outcome)), value(std::move(given)) {}
    Value value{};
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

// Every set, for ClassServer::readClass.
std::vector<int> EverySet();

// The facts of the set the largest share of the class needs, most first (the set's order among
// equals), leaving out those no child needs; at most `count`.
std::vector<FactNeed> MostNeeded(const ClassOverview& overview, int problemSet,
                                 std::size_t count = 5);

} // namespace pondwise
