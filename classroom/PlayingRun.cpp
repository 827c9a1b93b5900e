#include "PlayingRun.h"

#include "GameOutbox.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pondwise {
namespace {

constexpr const char* kRunsFolder = "outbox-runs";

// A run's name is a UUID in its text form: hexadecimal digits and hyphens, nothing that could
// lead out of the runs' folder.
bool IsRunName(const std::string& name) {
    return name.size() == 36 && std::all_of(name.begin(), name.end(), [](char c) {
               return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::filesystem::path LockFile(const std::filesystem::path& folder, const std::string& name) {
    return folder / kRunsFolder / (name + ".lock");
}

int OpenLock(const std::filesystem::path& file, int flags) {
    return ::open(file.c_str(), flags | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
}

} // namespace

PlayingRun::PlayingRun(std::filesystem::path folder) : name_(NewGameId()) {
    std::error_code error;
    std::filesystem::create_directories(folder / kRunsFolder, error);
    file_ = LockFile(folder, name_);
    fd_ = OpenLock(file_, O_CREAT | O_EXCL);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

PlayingRun::~PlayingRun() {
    if (fd_ >= 0) {
        std::error_code error;
        std::filesystem::remove(file_, error);
        ::close(fd_);
    }
}

bool PlayingRun::StillPlaying(const std::filesystem::path& folder, const std::string& name) {
    if (!IsRunName(name)) {
        return false;
    }
    const std::filesystem::path file = LockFile(folder, name);
    const int fd = OpenLock(file, 0);
    if (fd < 0) {
        // A run whose lock file is gone has ended; one whose file cannot be opened for another
        // reason is not judged stopped on that alone.
        return errno != ENOENT;
    }
    const bool playing = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!playing) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
    ::close(fd);
    return playing;
}

} // namespace pondwise
