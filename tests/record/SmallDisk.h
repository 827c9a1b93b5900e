/*
 * Mounts a size-limited tmpfs on a folder, so that a test can run a disk out of space and give the
 * space back. Ask mounted() before fill(): without the mount, fill() would write to the
 * surrounding file system.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>

namespace pondwise {

// A small file system of its own (a tmpfs, which needs root), full when the test says so.
class SmallDisk {
  public:
    SmallDisk(std::filesystem::path at, const char* size) : at_(std::move(at)) {
        std::filesystem::create_directories(at_);
        const std::string options = std::string("size=") + size + ",mode=0755";
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH unmounts even while files there are still open.
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    void fill() {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(1024, 'f');
        // Flushing each block makes the full disk show here, which ends the loop.
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    void free() { std::filesystem::remove(at_ / "filler"); }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

} // namespace pondwise
