/*
 * Turns what the other children of a class have met of a problem set into a prior, either at once
 * or on a worker thread. With ClassPriors, a request joins a queue, the worker reads one pair of
 * child and set at a time, and the result is kept in a map for later lookups. One mutex guards the
 * queue, the flags and the map; it is released during the read itself, so callers never wait for
 * the record.
 */
#include "ClassPriorReads.h"

#include <algorithm>
#include <utility>

namespace pondwise {

std::optional<ChildPrior> ReadClassPrior(const RecordUse& withRecord, std::int64_t child,
                                         int problemSet, const ChildPrior* before) {
    std::vector<std::vector<FactMeetings>> others;
    if (!withRecord(
            [&](RecordAccess& record) { others = record.othersFactMeetings(child, problemSet); }) ||
        others.empty()) {
        return std::nullopt;
    }
    return ClassPriorOf(others, before);
}

std::optional<ChildPrior> ReadClassPrior(RecordAccess& record, std::int64_t child, int problemSet) {
    return ReadClassPrior(
        [&record](const std::function<void(RecordAccess&)>& use) {
            use(record);
            return true;
        },
        child, problemSet);
}

// The worker starts at once, so thread_ stays the last member: everything work() touches is built
// before it.
ClassPriors::ClassPriors(RecordUse withRecord)
    : withRecord_(std::move(withRecord)), thread_([this] { work(); }) {}

// A read under way is finished before the join returns; pairs still queued are dropped.
ClassPriors::~ClassPriors() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ClassPriors::request(std::int64_t child, int problemSet) {
    {
        const std::lock_guard lock(mutex_);
        const std::pair key{child, problemSet};
        if (std::find(asked_.begin(), asked_.end(), key) != asked_.end()) {
            return;
        }
        asked_.push_back(key);
    }
    changed_.notify_all();
}

std::optional<ChildPrior> ClassPriors::known(std::int64_t child, int problemSet) const {
    const std::lock_guard lock(mutex_);
    const auto found = known_.find({child, problemSet});
    if (found == known_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ClassPriors::waitUntilRead() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return asked_.empty() && !reading_; });
}

void ClassPriors::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !asked_.empty(); });
        if (stopping_) {
            return;
        }
        const auto [child, problemSet] = asked_.front();
        asked_.pop_front();
        reading_ = true;
        const auto known = known_.find({child, problemSet});
        // A copy, so that the read needs nothing from the map while the lock is released.
        const std::optional<ChildPrior> before =
            known != known_.end() ? std::optional<ChildPrior>(known->second) : std::nullopt;
        lock.unlock();
        std::optional<ChildPrior> prior =
            ReadClassPrior(withRecord_, child, problemSet, before ? &*before : nullptr);
        lock.lock();
        if (prior) {
            known_[{child, problemSet}] = std::move(*prior);
        } else {
            // Nothing came back, so an older prior is forgotten too.
            known_.erase({child, problemSet});
        }
        reading_ = false;
        // Wakes both the worker and waitUntilRead(), which share this condition variable.
        changed_.notify_all();
    }
}

} // namespace pondwise
