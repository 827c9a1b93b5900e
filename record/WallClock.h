#pragma once

#include <chrono>
#include <cstdint>

namespace pondwise {

// Milliseconds since 1970 on the wall clock: the times the practice record keeps.
inline std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace pondwise
