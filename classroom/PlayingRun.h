#pragma once

#include <filesystem>
#include <string>

namespace pondwise {

// Marks a running program as the owner of the games it has in play in an outbox, so that another
// program using the same outbox (the same login on two machines, over a network folder) can tell
// a game still being played from one whose program was killed or whose machine went off. The mark
// is a lock on a small file of its own, which the system lets go when the program ends however it
// ends; file servers let go of a lost machine's locks when its lease runs out.
class PlayingRun {
  public:
    // A new run, its lock taken in `folder`. Where no lock can be made (a file server without
    // locks), the run's games count as stopped to every other program: filed early, as they
    // stand, and replaced by the whole game when it ends (GameOutbox::add), never kept twice.
    explicit PlayingRun(std::filesystem::path folder);
    ~PlayingRun();
    PlayingRun(const PlayingRun&) = delete;
    PlayingRun& operator=(const PlayingRun&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }

    // Whether the run `name` still plays: its lock is held by a program. A name that is not one a
    // run would have (the outbox may hold anything) is never taken as a file's name, and counts as
    // stopped. The lock file of a run found stopped is removed.
    static bool StillPlaying(const std::filesystem::path& folder, const std::string& name);

  private:
    std::filesystem::path file_;
    std::string name_;
    int fd_ = -1;
};

} // namespace pondwise
