#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pondwise {
namespace {

namespace fs = std::filesystem;

// mkostemp replaces these with letters and digits.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a path names once its symbolic links are followed, also where the last one leads
// nowhere yet; nothing for a loop of links.
std::optional<fs::path> WhereLinksLead(fs::path path) {
    // As many links as the system itself follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path;
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

// A new file takes the old one's permission bits; without an old file it gets the usual
// rights of a new file rather than mkstemp's private ones.
mode_t RightsFor(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return status.st_mode & 0777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool IsTemporaryNameOf(const std::string& name, const std::string& fileName) {
    if (name.size() != fileName.size() + kTemporarySuffix.size() ||
        name.compare(0, fileName.size() + 1, fileName + '.') != 0) {
        return false;
    }
    for (std::size_t i = fileName.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

// A writer holds a lock on its temporary file until the file has taken the list's name, and
// the system drops the lock of a killed writer: a temporary file that can be locked is
// debris. One that cannot be opened is left alone.
void RemoveDebrisOf(const fs::path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string fileName = path.filename().string();
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsTemporaryNameOf(it->path().filename().string(), fileName) ||
            !it->is_regular_file(error)) {
            continue;
        }
        const int fd =
            ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(it->path().c_str());
        }
        ::close(fd);
    }
}

// Makes the new name itself last through a power cut; the contents already do.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the temporary file the name `path` unless something already has it.
bool RenameWithoutReplacing(const std::string& from, const fs::path& path) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // File systems without that kind of rename: a second name, then the first one goes.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (::link(from.c_str(), path.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

bool WriteFile(const fs::path& givenPath, std::string_view bytes, bool mayReplace) {
    const std::optional<fs::path> path = WhereLinksLead(givenPath);
    if (!path) {
        return false;
    }
    RemoveDebrisOf(*path);
    const mode_t rights = RightsFor(*path);

    std::string tempName = path->string() + std::string(kTemporarySuffix);
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::flock(fd, LOCK_EX) == 0 && WriteAll(fd, bytes) && ::fchmod(fd, rights) == 0 &&
              ::fsync(fd) == 0;
    if (ok) {
        ok = mayReplace ? ::rename(tempName.c_str(), path->c_str()) == 0
                        : RenameWithoutReplacing(tempName, *path);
    }
    if (!ok) {
        ::unlink(tempName.c_str());
    }
    // Closing drops the lock, only once the file has its name or is gone. The contents have
    // reached the disk already, so closing cannot lose them.
    ::close(fd);
    if (!ok) {
        return false;
    }
    SyncFolder(path->parent_path().empty() ? fs::path(".") : path->parent_path());
    return true;
}

} // namespace

bool ReplaceFileContents(const fs::path& path, std::string_view bytes) {
    return WriteFile(path, bytes, true);
}

bool CreateFileWithContents(const fs::path& path, std::string_view bytes) {
    return WriteFile(path, bytes, false);
}

} // namespace pondwise
