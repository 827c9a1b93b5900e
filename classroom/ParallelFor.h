#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

namespace pondwise {

// Runs `task(i)` for every i below `count`, spread over as many threads as the machine has cores,
// the caller's among them; returns once every task has run. What a task throws is thrown here,
// once the others are done. Plain std threads: this folder has no Qt, so QtConcurrent is not
// there to run them.
template <typename Task> void ParallelFor(std::size_t count, const Task& task) {
    const std::size_t workers =
        std::min<std::size_t>(count, std::max(1U, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        try {
            for (std::size_t i = next++; i < count && !failed; i = next++) {
                task(i);
            }
        } catch (...) {
            failed = true;
            throw;
        }
    };
    std::vector<std::future<void>> helpers;
    for (std::size_t w = 1; w < workers; ++w) {
        helpers.push_back(std::async(std::launch::async, work));
    }
    std::exception_ptr thrown;
    try {
        work();
    } catch (...) {
        thrown = std::current_exception();
    }
    for (std::future<void>& helper : helpers) {
        try {
            helper.get();
        } catch (...) {
            if (!thrown) {
                thrown = std::current_exception();
            }
        }
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
}

} // namespace pondwise
