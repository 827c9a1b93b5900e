// A rewrite cut off at any moment (the process killed, the disk full) must leave a file that
// reads back as the old ten entries or the new ten, never a mixture or a truncated list.
#include "Leaderboard.h"
#include "LeaderboardFile.h"
#include "TempFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using pondwise::Leaderboard;
using pondwise::ListEntries;

namespace {

ListEntries NumberedEntries(const std::string& prefix, std::int32_t base) {
    ListEntries entries;
    for (int i = 0; i < pondwise::kListLength; ++i) {
        entries.ListNames[i] = prefix + std::to_string(i);
        entries.ListScores[i] = base - i;
    }
    return entries;
}

class CrashSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = pondwise::ListFilePath(folder.path(), 1);
        ASSERT_TRUE(pondwise::WriteListFile(path, oldEntries));
    }

    // What a later opening of the window finds.
    ListEntries ReadBack() const {
        ListEntries entries = NumberedEntries("never read", -1);
        EXPECT_EQ(pondwise::ReadListFile(path, entries), pondwise::ReadOutcome::Read);
        return entries;
    }

    // The rewrite that turns the old list into the new one.
    Leaderboard Rewriter() const {
        Leaderboard list;
        list.ListPath = path;
        EXPECT_EQ(list.Read(), pondwise::ReadOutcome::Read);
        list.NewPos = 0;
        return list;
    }
    bool RewriteToNew() const { return Rewriter().Rewrite("新", 9999); }

    ListEntries NewEntries() const {
        ListEntries entries;
        entries.ListNames[0] = "新";
        entries.ListScores[0] = 9999;
        for (int i = 1; i < pondwise::kListLength; ++i) {
            entries.ListNames[i] = oldEntries.ListNames[i - 1];
            entries.ListScores[i] = oldEntries.ListScores[i - 1];
        }
        return entries;
    }

    // Files in the list's folder besides the list itself.
    int OtherFiles() const {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            files += entry.path() != path;
        }
        return files;
    }

    // Their names, to tell what one writer left from what the ones before it did.
    std::set<std::string> OtherFileNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path() != path) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    // Runs a rewrite in a child whose files may grow to `limit` bytes at most, and waits for
    // it. With SIGXFSZ at its default the child is killed when it writes past the limit.
    int RewriteInChildWithSizeLimit(rlim_t limit, bool killedAtLimit) const {
        const pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, killedAtLimit ? SIG_DFL : SIG_IGN);
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::_exit(RewriteToNew() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    TempFolder folder;
    std::filesystem::path path;
    const ListEntries oldEntries = NumberedEntries("老", 5000);
};

TEST_F(CrashSafetyTest, AProcessKilledAfterAnyNumberOfBytesLeavesTheOldList) {
    const std::size_t fileSize = pondwise::FormatListFile(NewEntries()).size();
    for (rlim_t k = 0; k < fileSize; ++k) {
        const int status = RewriteInChildWithSizeLimit(k, true);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "limit " << k;
        ASSERT_EQ(ReadBack(), oldEntries) << "killed after " << k << " bytes";
    }
    EXPECT_EQ(RewriteInChildWithSizeLimit(fileSize, true), 0);
    EXPECT_EQ(ReadBack(), NewEntries());
    EXPECT_EQ(OtherFiles(), 0) << "each write clears what the killed ones left";
}

TEST_F(CrashSafetyTest, AFullDiskAtAnyByteIsAFailedRewriteThatLeavesTheOldListAndNoDebris) {
    const std::size_t fileSize = pondwise::FormatListFile(NewEntries()).size();
    const std::string oldBytes = TempFolder::ReadBytes(path);
    for (rlim_t k = 0; k < fileSize; ++k) {
        const int status = RewriteInChildWithSizeLimit(k, false);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "limit " << k;
        ASSERT_EQ(TempFolder::ReadBytes(path), oldBytes) << "disk full after " << k << " bytes";
    }
    EXPECT_EQ(OtherFiles(), 0);
}

TEST_F(CrashSafetyTest, AProcessKilledAtARandomMomentOfRewritingLeavesOneWholeList) {
    // The child rewrites the file back and forth between two lists without a pause; each
    // kill lands somewhere in that cycle: making the new file, writing, syncing, renaming.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    const ListEntries newEntries = NewEntries();
    int sawNew = 0;
    // A killed writer leaves its temporary file behind only when the kill came between making
    // it and giving it the list's name: the rounds that prove a kill landed in the middle of a
    // write, where a torn list could come from.
    int killedMidWrite = 0;
    for (int round = 0; round < 60; ++round) {
        const std::set<std::string> leftBefore = OtherFileNames();
        // The delay counts from the child's first whole cycle: a new process (slow to start
        // under the sanitizers, or on a busy machine) must not use it up before it writes.
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(started[0]);
            pondwise::WriteListFile(path, newEntries);
            pondwise::WriteListFile(path, oldEntries);
            const char cycled = 1;
            if (::write(started[1], &cycled, 1) != 1) {
                ::_exit(1);
            }
            for (;;) {
                pondwise::WriteListFile(path, newEntries);
                pondwise::WriteListFile(path, oldEntries);
            }
        }
        ::close(started[1]);
        char cycled = 0;
        const bool childCycled = ::read(started[0], &cycled, 1) == 1;
        ::close(started[0]);
        if (childCycled) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(childCycled) << "round " << round;
        const ListEntries read = ReadBack();
        ASSERT_TRUE(read == oldEntries || read == newEntries) << "round " << round;
        sawNew += read == newEntries;
        const std::set<std::string> leftAfter = OtherFileNames();
        killedMidWrite += std::any_of(leftAfter.begin(), leftAfter.end(), [&](const auto& name) {
            return leftBefore.count(name) == 0;
        });
    }
    RecordProperty("rounds that found the new list", sawNew);
    RecordProperty("rounds whose kill landed in the middle of a write", killedMidWrite);
    // Kills that all came before the first write, or between whole writes, would prove nothing.
    EXPECT_GT(killedMidWrite, 0);
    EXPECT_GT(sawNew, 0);
    ASSERT_TRUE(pondwise::WriteListFile(path, oldEntries));
    EXPECT_EQ(OtherFiles(), 0) << "the next write clears what the killed writers left";
}

} // namespace
