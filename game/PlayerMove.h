#pragma once

#include <cstdint>

namespace pondwise {

// What the player does with the arrow keys.
enum class PlayerMove : std::uint8_t { ShiftLeft, ShiftRight, Turn, DropOneRow };

} // namespace pondwise
