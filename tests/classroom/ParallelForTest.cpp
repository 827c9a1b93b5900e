// The teacher's view spreads the model's work over the machine's cores: every task must run once,
// and a task that fails must fail the whole read, never leave a child's reading half made.
#include "ParallelFor.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace pondwise {
namespace {

TEST(ParallelFor, RunsEveryTaskOnce) {
    for (const std::size_t count : {0U, 1U, 2U, 7U, 1000U}) {
        std::vector<std::atomic<int>> runs(count);
        ParallelFor(count, [&runs](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "task " << i << " of " << count;
        }
    }
}

TEST(ParallelFor, ThrowsWhatATaskThrewOnceTheOthersAreDone) {
    std::atomic<int> running{0};
    EXPECT_THROW(ParallelFor(200,
                             [&running](std::size_t i) {
                                 ++running;
                                 if (i == 3) {
                                     --running;
                                     throw std::runtime_error("out of memory");
                                 }
                                 --running;
                             }),
                 std::runtime_error);
    // Nothing of the read is still running when the caller hears of the failure.
    EXPECT_EQ(running.load(), 0);
}

} // namespace
} // namespace pondwise
