#pragma once

#include "ClassPrior.h"
#include "MemoryModel.h"
#include "RecordAccess.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pondwise {

// The prior of the record's children other than `child` for `problemSet`; nothing when none of
// them has met a fact of it. `withRecord` runs the read on the record.
using RecordUse = std::function<bool(const std::function<void(RecordAccess&)>&)>;
std::optional<ChildPrior> ReadClassPrior(const RecordUse& withRecord, std::int64_t child,
                                         int problemSet, const ChildPrior* before = nullptr);
std::optional<ChildPrior> ReadClassPrior(RecordAccess& record, std::int64_t child, int problemSet);

// The class's priors for the children who play here, worked out on a thread of their own: a
// class of 40 with a year of games takes about half a second to read, which a game's start must
// not wait for. A prior asked for is known once read, and read again when asked again after a
// game, as the class plays on, carrying on from the one before.
class ClassPriors {
  public:
    explicit ClassPriors(RecordUse withRecord);
    ~ClassPriors();
    ClassPriors(const ClassPriors&) = delete;
    ClassPriors& operator=(const ClassPriors&) = delete;

    // Starts reading the prior for `child` and `problemSet` unless a read of it is under way.
    void request(std::int64_t child, int problemSet);
    // The newest prior read for them; nothing before the first read ends, or with no other child.
    [[nodiscard]] std::optional<ChildPrior> known(std::int64_t child, int problemSet) const;
    // Waits until every read asked for has ended.
    void waitUntilRead();

  private:
    void work();

    RecordUse withRecord_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::int64_t, int>> asked_;
    bool reading_ = false;
    bool stopping_ = false;
    std::map<std::pair<std::int64_t, int>, ChildPrior> known_;
    std::thread thread_;
};

} // namespace pondwise
