#pragma once

#include "ClassOverview.h"
#include "ClassServer.h"
#include "ProblemSets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pondwise {

// What a question to the class's server came back with, as the window keeps it: the class as
// read, when it was.
struct ClassReply {
    ClassOutcome outcome;
    std::optional<ClassOverview> overview;
};
using ClassQuestion = std::function<ClassReply(ClassServer&)>;
using ClassChange = std::function<ClassOutcome(ClassServer&)>;

// The questions the class window asks. Each reads the class with the one set the window shows,
// `set`, or else the set of the class's newest game, as it stands at `nowMs`.
ClassQuestion ReadClass(std::optional<int> set, std::int64_t nowMs, ProblemSetSource problemSets);
// Logs in first. The password is given to the login and then overwritten.
ClassQuestion LogInAndRead(std::string user, std::string password, std::optional<int> set,
                           std::int64_t nowMs, ProblemSetSource problemSets);
// Asks a change first, then reads the class as it stands then, whatever became of the change:
// the list shows what the server holds now. The outcome is the change's when it failed or the
// login was lost.
ClassQuestion ChangeAndRead(ClassChange change, std::optional<int> set,
                            ProblemSetSource problemSets);
// Reads every set, for the CSV file.
ClassQuestion ReadEverySet(std::int64_t nowMs, ProblemSetSource problemSets);

} // namespace pondwise
