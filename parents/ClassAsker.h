#pragma once

#include "ClassQuestions.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace pondwise {

// Asks the class's server one question at a time on a thread pool of its own, so that a slow
// server never holds up the game, and hands each answer to `answered` on the thread that asked,
// with a busy cursor meanwhile. The server is shared with the question: between questions the
// window reads it (who is logged in) and logs out through it; while a question is out, only the
// question uses it.
class ClassAsker : public QObject {
  public:
    ClassAsker(std::string service, std::function<void(ClassReply)> answered);
    // Waits for a question still out, at most the server's timeouts, and hands its answer to
    // nobody.
    ~ClassAsker() override;
    ClassAsker(const ClassAsker&) = delete;
    ClassAsker& operator=(const ClassAsker&) = delete;

    // Nothing is asked while a question is out.
    void ask(ClassQuestion question);
    [[nodiscard]] bool busy() const { return busy_; }
    // Between questions only.
    [[nodiscard]] ClassServer& server() { return *server_; }
    [[nodiscard]] const ClassServer& server() const { return *server_; }

  private:
    // Where the question leaves its answer for the thread that asked.
    struct Reply {
        std::mutex lock;
        ClassReply answer;
    };

    std::shared_ptr<ClassServer> server_;
    std::function<void(ClassReply)> answered_;
    std::shared_ptr<Reply> reply_;
    // One thread, for one question at a time.
    QThreadPool pool_;
    QFutureWatcher<void> question_;
    bool busy_ = false;
};

} // namespace pondwise
