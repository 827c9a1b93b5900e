#include "RecordLock.h"

#include "RecordGuard.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace pondwise {
namespace {

// Tries the lock until `giveUp`: 0 once held, else the errno of the last try.
int LockUntil(int descriptor, std::chrono::steady_clock::time_point giveUp) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return 0;
        }
        const int why = errno;
        if (why != EWOULDBLOCK && why != EINTR) {
            return why;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            return why;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

RecordLock::RecordLock(const std::filesystem::path& record, int waitMs) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const std::filesystem::path folder =
        record.parent_path().empty() ? std::filesystem::path(".") : record.parent_path();
    descriptor_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int why = descriptor_ < 0 ? errno : LockUntil(descriptor_, giveUp);
    if (why == EBADF || why == ENOLCK || why == EOPNOTSUPP) {
        // Network file systems lock through byte ranges, which a folder cannot take.
        ::close(descriptor_);
        descriptor_ = ::open(WithSuffix(record, ".lock").c_str(),
                             O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        why = descriptor_ < 0 ? errno : LockUntil(descriptor_, giveUp);
    }
    held_ = why == 0 || (why != EWOULDBLOCK && why != EINTR);
}

RecordLock::~RecordLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_); // lets the lock go
    }
}

} // namespace pondwise
