#pragma once

// Playing the real game from outside: pairs dropped with the Down key, and the falling pair
// timed on the screen.
#include <QProcess>
#include <functional>
#include <vector>

class GameWindow;
class WindowWatch;

// Drops pair after pair: bursts of Down keys, one after another, until stopped. Keys come
// faster than the game handles them, so some are always queued, as when a child holds the key.
class DownDropper {
  public:
    DownDropper();
    ~DownDropper();
    DownDropper(const DownDropper&) = delete;
    DownDropper& operator=(const DownDropper&) = delete;
    void start();
    void stop();

  private:
    void burst();

    QProcess xdotool_;
    bool dropping_ = false;
};

// Drops pairs until the leaderboard window has been shown, or until a game would long have
// ended; true when it was shown.
bool dropPairsUntilTheLeaderboard(WindowWatch& windows);

// The row the falling pair was first seen in, and when; it came there at most `lateMs` earlier,
// when the screen was last read.
struct Fall {
    double ms = 0;
    int row = 0;
    double lateMs = 0;
};

// Watches the falling pair for `ms` (or until `enough`), adding each new row it is seen in.
void watchFalls(const GameWindow& window, double ms, std::vector<Fall>& falls,
                const std::function<bool()>& enough = {});

// The time between two ticks, for every two rows in a row each seen as the pair came.
struct TickGap {
    double fromMs = 0;
    double ms = 0;
};
std::vector<TickGap> tickGaps(const std::vector<Fall>& falls);
