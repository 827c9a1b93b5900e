#pragma once

#include "Game.h"

namespace pondwise {

// Marks the time a window event spends inside the rules, pauses included, so that a Start
// choice arriving from inside a pause can be held back until the rules have returned.
class EventScope {
  public:
    explicit EventScope(Game& game) : game_(game) { ++game_.eventDepth_; }
    ~EventScope() { game_.EndEvent(); }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

  private:
    Game& game_;
};

} // namespace pondwise
