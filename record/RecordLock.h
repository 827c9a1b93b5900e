#pragma once

#include <filesystem>

namespace pondwise {

// The one lock of a record's folder, taken before anything there is looked at, copied or moved
// and held until the record is open: two copies of the game started together then never judge
// each other's half-made files. It is `flock` on the folder itself, so nothing is made there
// and nothing planted can stand in for it; the kernel lets it go however the program ends. A
// folder whose file system refuses a lock on a folder (some network file systems) is locked
// through a file beside the record instead.
class RecordLock {
  public:
    // Waits up to `waitMs` for another program holding it.
    RecordLock(const std::filesystem::path& record, int waitMs);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // False while another program held it past the wait. A folder where no lock can be taken
    // at all (a file system without locks) counts as held: nothing could be done better there.
    [[nodiscard]] bool held() const { return held_; }

  private:
    int descriptor_ = -1;
    bool held_ = false;
};

} // namespace pondwise
