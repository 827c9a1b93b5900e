#pragma once

// Playing the real game from outside: pairs dropped with the Down key.
#include <QProcess>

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
