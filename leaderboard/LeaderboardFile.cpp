/*
 * Moves one list between memory and disk. Reading opens the path, accepts only a regular file and
 * feeds it in pieces to a ListParser, whose result reaches the caller at the very end. Writing
 * formats the whole list in memory first, then hands the bytes to the atomic replace or create.
 */
#include "LeaderboardFile.h"

#include "AtomicFile.h"
#include "ListParser.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pondwise {
namespace {

// Closes the descriptor on each way out of ReadListFile; a copy would close it twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

constexpr std::size_t kReadChunkBytes = 64 * 1024;

} // namespace

std::filesystem::path ListFilePath(const std::filesystem::path& folder, int listNo) {
    return folder / ("tevo" + std::to_string(listNo) + ".tmp");
}

ReadOutcome ReadListFile(const std::filesystem::path& path, ListEntries& entries) {
    // Without O_NONBLOCK a pipe put in the file's place would hang the window.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        // ENOTDIR means a parent in the path is no folder, so no list can be there. After other
        // errors, such as EACCES, one may exist.
        return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return ReadOutcome::Unreadable;
    }
    // The parser starts from a copy, so a read error half way leaves `entries` alone, and a file
    // of three good lines changes only entries 0 to 2.
    ListParser parser(entries);
    std::vector<char> buffer(kReadChunkBytes);
    while (!parser.Done()) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadOutcome::Unreadable;
        }
        if (count == 0) {
            break;
        }
        parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    parser.Finish();
    entries = parser.Entries();
    return ReadOutcome::Read;
}

bool WriteListFile(const std::filesystem::path& path, const ListEntries& entries) {
    return ReplaceFileContents(path, FormatListFile(entries));
}

bool CreateListFile(const std::filesystem::path& path, const ListEntries& entries) {
    return CreateFileWithContents(path, FormatListFile(entries));
}

} // namespace pondwise
