#include "ClassAsker.h"

#include <QApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace pondwise {

ClassAsker::ClassAsker(std::string service, std::function<void(ClassAnswer)> answered)
    : server_(std::make_unique<ClassServer>(std::move(service))), answered_(std::move(answered)) {
    connect(&question_, &QFutureWatcherBase::finished, this, [this] {
        busy_ = false;
        QApplication::restoreOverrideCursor();
        answered_(question_.future().takeResult());
    });
}

ClassAsker::~ClassAsker() {
    // An answer handed on has been taken from its future, which then never says it has
    // finished: only a question still out is waited for.
    if (busy_) {
        question_.disconnect(this);
        question_.waitForFinished();
        QApplication::restoreOverrideCursor();
    }
}

void ClassAsker::ask(ClassQuestion question) {
    if (busy_) {
        return;
    }
    busy_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    question_.setFuture(QtConcurrent::run([server = server_.get(), question = std::move(question)] {
        try {
            return question(*server);
        } catch (...) {
            ClassAnswer answer;
            answer.outcome = {ClassFailure::Other, "the question could not be asked"};
            return answer;
        }
    }));
}

} // namespace pondwise
