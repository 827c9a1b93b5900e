#pragma once

#include <cstdint>
#include <string>

// The logins' passwords, as a teacher types them.
#include "PrivateServer.h"

namespace pondwise {

// Replaces the class on the private server with `childCount` children of `gamesEach` games of
// `landingsEach` landings, from `firstDayMs` on over about 300 days.
void SeedClass(int childCount, int gamesEach, int landingsEach, std::int64_t firstDayMs);

} // namespace pondwise
