#pragma once

// The falling pair timed on the screen.
#include <functional>
#include <limits>
#include <vector>

class GameWindow;

// The row the falling pair was first seen in, and when; it came there at most `lateMs` earlier,
// when the screen was last read.
struct Fall {
    double ms = 0;
    int row = 0;
    double lateMs = 0;
};

// Reads the board look after look, adding each new row the pair is seen in. It may watch in
// several stretches: the time between them counts as time not looked, so a row first seen after
// a pause is known to have come at any time during it.
class FallWatch {
  public:
    explicit FallWatch(const GameWindow& window) : window_(window) {}

    // Watches for `ms`, or until `enough` holds; `enough` is asked between looks and must not
    // block, or the looks it delays leave the falls seen late.
    void watch(double ms, const std::function<bool()>& enough = {});
    [[nodiscard]] const std::vector<Fall>& falls() const { return falls_; }

  private:
    const GameWindow& window_;
    std::vector<Fall> falls_;
    // A row already changed at the first look came at an unknown time.
    double lastLook_ = -std::numeric_limits<double>::infinity();
};
