#pragma once

#include <filesystem>

namespace pondwise {

// Whether a folder is on a file system that other machines write too (a school's home folders
// on a file server). SQLite's write-ahead log keeps its index in memory shared by the programs of
// one machine only, so such a folder needs a rollback journal instead.
bool IsOnNetworkFilesystem(const std::filesystem::path& folder);

// Whether `type`, a file system's type as statfs reports it, is one shared over the network.
bool IsNetworkFilesystemType(long type);

// How the record tells a network folder from a local one; tests hand in an answer of their own.
using NetworkFolderCheck = bool (*)(const std::filesystem::path& folder);

} // namespace pondwise
