#pragma once

#include "ListEntries.h"

#include <filesystem>

namespace pondwise {

// The file of the list of problem set `listNo` in `folder`: tevo1.tmp to tevo5.tmp.
std::filesystem::path ListFilePath(const std::filesystem::path& folder, int listNo);

// Applies the lines of the file at `path` to `entries`. False when the file cannot be opened
// or read (missing, no regular file, a read error); `entries` is then unchanged.
bool ReadListFile(const std::filesystem::path& path, ListEntries& entries);

// Puts `entries` in the file at `path` as a whole; the former file survives any failure.
bool WriteListFile(const std::filesystem::path& path, const ListEntries& entries);

} // namespace pondwise
