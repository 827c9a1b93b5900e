/*
 * Builds the functions that ClassAsker runs against the server. Building one asks nothing; the
 * work is done when it is called with the server, on another thread and after the builder has
 * returned, so each captures what it needs by value. Replies to a read pass through ReplyOf, which
 * settles whether there is an overview.
 */
#include "ClassQuestions.h"

#include <QDateTime>
#include <utility>

namespace pondwise {

namespace {

// The server's answer as the window keeps it: the class only when it was read.
ClassReply ReplyOf(ClassAnswer<ClassOverview> read) {
    ClassReply reply;
    reply.outcome = ClassOutcome{read.failure, std::move(read.message)};
    if (reply.outcome.ok()) {
        reply.overview = std::move(read.value);
    }
    return reply;
}

ClassReply Read(ClassServer& server, std::optional<int> set, std::int64_t nowMs,
                const ProblemSetSource& problemSets) {
    return ReplyOf(server.readClassShowing(nowMs, set, problemSets));
}

} // namespace

ClassQuestion ReadClass(std::optional<int> set, std::int64_t nowMs, ProblemSetSource problemSets) {
    return [set, nowMs, problemSets = std::move(problemSets)](ClassServer& server) {
        return Read(server, set, nowMs, problemSets);
    };
}

ClassQuestion LogInAndRead(std::string user, std::string password, std::optional<int> set,
                           std::int64_t nowMs, ProblemSetSource problemSets) {
    // `mutable` lets the call overwrite its own captured password, so the function is good for one
    // login only.
    return [user = std::move(user), password = std::move(password), set, nowMs,
            problemSets = std::move(problemSets)](ClassServer& server) mutable {
        ClassReply answer;
        answer.outcome = server.logIn(user, password);
        password.assign(password.size(), '\0');
        // A refused login returns its own outcome and no overview. After a good one the read's
        // reply replaces the whole answer, so a read that fails is reported although the login
        // worked.
        if (answer.outcome.ok()) {
            answer = Read(server, set, nowMs, problemSets);
        }
        return answer;
    };
}

ClassQuestion ChangeAndRead(ClassChange change, std::optional<int> set,
                            ProblemSetSource problemSets) {
    return [change = std::move(change), set,
            problemSets = std::move(problemSets)](ClassServer& server) {
        const ClassOutcome changed = change(server);
        ClassReply answer;
        if (server.loggedIn()) {
            // The time is taken here, after the change, and not when the question was built.
            answer = Read(server, set, QDateTime::currentMSecsSinceEpoch(), problemSets);
        }
        // A refused change with the login still in gives both: the refusal as the outcome and the
        // fresh overview beside it. When the change worked and the login holds, the read's own
        // outcome stands.
        if (!changed.ok() || !server.loggedIn()) {
            answer.outcome = changed;
        }
        return answer;
    };
}

ClassQuestion ReadEverySet(std::int64_t nowMs, ProblemSetSource problemSets) {
    return [nowMs, problemSets = std::move(problemSets)](ClassServer& server) {
        return ReplyOf(server.readClass(nowMs, EverySet(), problemSets));
    };
}

} // namespace pondwise
