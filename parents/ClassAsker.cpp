#include "ClassAsker.h"

#include <QApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace pondwise {

ClassAsker::ClassAsker(std::string service, std::function<void(ClassReply)> answered)
    : server_(std::make_shared<ClassServer>(std::move(service))), answered_(std::move(answered)) {
    pool_.setMaxThreadCount(1);
    connect(&question_, &QFutureWatcherBase::finished, this, [this] {
        busy_ = false;
        QApplication::restoreOverrideCursor();
        ClassReply answer;
        {
            const std::lock_guard<std::mutex> taken(reply_->lock);
            answer = std::move(reply_->answer);
        }
        answered_(std::move(answer));
    });
}

ClassAsker::~ClassAsker() {
    if (busy_) {
        question_.disconnect(this);
        pool_.waitForDone();
        QApplication::restoreOverrideCursor();
    }
}

void ClassAsker::ask(ClassQuestion question) {
    if (busy_) {
        return;
    }
    // The last question has been answered, and its thread is at its end: it is let go, so that
    // each question starts a thread of its own. Debian's Qt hands a task to a thread it already
    // runs under locks that ThreadSanitizer cannot see (futexes), while a new thread is a
    // hand-over it follows; it costs some microseconds against a server's round trip. For the
    // same reason the answer comes back under a lock of ours, not in the future's own store.
    pool_.waitForDone();
    busy_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    reply_ = std::make_shared<Reply>();
    question_.setFuture(QtConcurrent::run(
        &pool_, [server = server_, reply = reply_, question = std::move(question)] {
            ClassReply answer;
            try {
                answer = question(*server);
            } catch (...) {
                answer.outcome = {ClassFailure::Other, "the question could not be asked"};
            }
            const std::lock_guard<std::mutex> left(reply->lock);
            reply->answer = std::move(answer);
        }));
}

} // namespace pondwise
