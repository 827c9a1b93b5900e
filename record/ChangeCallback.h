#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace pondwise {

// Whom to tell that something changed, set on one thread and told from another (a record's own
// thread). The function is copied under a lock of its own and called outside it, so that it may
// read what changed, taking that state's lock, and may be set again meanwhile.
class ChangeCallback {
  public:
    void set(std::function<void()> onChange) {
        const std::lock_guard lock(mutex_);
        onChange_ = std::move(onChange);
    }

    void tell() const {
        std::function<void()> onChange;
        {
            const std::lock_guard lock(mutex_);
            onChange = onChange_;
        }
        if (onChange) {
            onChange();
        }
    }

  private:
    mutable std::mutex mutex_;
    std::function<void()> onChange_;
};

} // namespace pondwise
