#pragma once

#include <cstdint>
#include <string>

namespace pondwise {

// A login's password as with_private_postgres.sh wrote it in the passfile: what a teacher types.
std::string PasswordFromPassfile(const std::string& user);

// Replaces the class on the private server with `childCount` children of `gamesEach` games of
// `landingsEach` landings, from `firstDayMs` on over about 300 days.
void SeedClass(int childCount, int gamesEach, int landingsEach, std::int64_t firstDayMs);

} // namespace pondwise
