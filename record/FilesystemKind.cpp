#include "FilesystemKind.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <linux/magic.h>
#include <sys/statfs.h>

namespace pondwise {
namespace {

// What statfs calls each file system shared over the network: linux/magic.h's names, and the
// numbers of those whose modules the kernel's headers do not name.
constexpr std::array<std::uint32_t, 16> kNetworkTypes{
    NFS_SUPER_MAGIC,
    SMB_SUPER_MAGIC,
    CIFS_SUPER_MAGIC,
    SMB2_SUPER_MAGIC,
    AFS_SUPER_MAGIC,
    AFS_FS_MAGIC,
    CEPH_SUPER_MAGIC,
    CODA_SUPER_MAGIC,
    V9FS_MAGIC,
    NCP_SUPER_MAGIC,
    OCFS2_SUPER_MAGIC,
    0x0BD00BD0, // Lustre
    0x01161970, // GFS2
    0x47504653, // GPFS
    0x20030528, // OrangeFS
    // FUSE: sshfs, GlusterFS and s3fs cannot be told from a FUSE file system on a local disk.
    // A local one taken for the network only makes the report wait while a landing is written;
    // a shared one taken for local would let two machines' logs into one record.
    FUSE_SUPER_MAGIC,
};

} // namespace

bool IsNetworkFilesystemType(long type) {
    // The magic numbers are 32 bits; a 32-bit system reports those above 0x7FFFFFFF as
    // negative.
    const auto magic = static_cast<std::uint32_t>(type);
    for (const std::uint32_t network : kNetworkTypes) {
        if (magic == network) {
            return true;
        }
    }
    return false;
}

bool IsOnNetworkFilesystem(const std::filesystem::path& folder) {
    // A folder not made yet (the first run) will be made where its nearest folder that is there
    // lies: a home folder on a file server, say. Unreadable counts as local: opening the record
    // there says what is really wrong.
    std::filesystem::path there = folder;
    struct statfs about {};
    while (::statfs(there.c_str(), &about) != 0) {
        if (errno != ENOENT || there.empty() || there == there.parent_path()) {
            return false;
        }
        there = there.parent_path();
    }
    return IsNetworkFilesystemType(about.f_type);
}

} // namespace pondwise
