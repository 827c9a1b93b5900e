#pragma once

#include <memory>

namespace pondwise {

// Where the game's draws come from. The program draws from the system's entropy, afresh each
// run (SystemChance.cpp); the end-to-end tests link a build of the same program to a source
// that deals a game known in advance, and the program itself has no way to ask for one.
class ChanceSource {
  public:
    ChanceSource() = default;
    virtual ~ChanceSource() = default;
    ChanceSource(const ChanceSource&) = delete;
    ChanceSource& operator=(const ChanceSource&) = delete;

    // A uniformly drawn whole number in [0, bound), bound > 0.
    virtual int draw(int bound) = 0;
};

// The source the platform draws from, made once per platform.
std::unique_ptr<ChanceSource> newChanceSource();

} // namespace pondwise
