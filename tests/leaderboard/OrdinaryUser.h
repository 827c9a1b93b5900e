#pragma once

#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Rights on files mean nothing to root, so checks about them run as an ordinary user: as
// this process when it is one, else in a child that has given up root for "nobody".
struct OrdinaryUserRun {
    bool ran = false;
    // Empty when the check passed.
    std::string failure;
};

inline constexpr uid_t kNobody = 65534;

// Answers why the user of this process cannot reach `folder`, or nothing. A check made
// where the folder is out of reach would pass for the wrong reason: every file operation in
// it fails, whatever the rights of the file it is about.
inline std::string OutOfReach(const std::string& folder) {
    if (::access(folder.c_str(), R_OK | X_OK) == 0) {
        return {};
    }
    return "the ordinary user cannot reach the test's folder " + folder + " (" +
           std::strerror(errno) +
           "); let every folder above it be searched by others (chmod o+x), or set TMPDIR to "
           "one that is";
}

// Runs `check`, which answers what went wrong or nothing, as an ordinary user who must be
// able to reach `folder`, where the check works. `ran` is false when no ordinary user could
// be had (root without the right to change its user).
inline OrdinaryUserRun RunAsOrdinaryUser(const std::string& folder,
                                         const std::function<std::string()>& check) {
    if (::geteuid() != 0) {
        const std::string unreachable = OutOfReach(folder);
        return {true, unreachable.empty() ? check() : unreachable};
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::geteuid() == 0) {
            ::_exit(77);
        }
        const std::string unreachable = OutOfReach(folder);
        const std::string failure = unreachable.empty() ? check() : unreachable;
        const ssize_t written = ::write(pipeFds[1], failure.data(), failure.size());
        ::_exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string failure;
    char buffer[512];
    ssize_t count = 0;
    while ((count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        failure.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        return {};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {true, failure + " (the check as an ordinary user did not finish)"};
    }
    return {true, failure};
}

// Lets the ordinary user of RunAsOrdinaryUser write in `folder` when this process is root.
inline bool HandToOrdinaryUser(const std::string& folder) {
    return ::geteuid() != 0 || ::chown(folder.c_str(), kNobody, kNobody) == 0;
}
