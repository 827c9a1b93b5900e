#pragma once

#include "ListEntries.h"

#include <filesystem>

namespace pondwise {

// The file of the list of problem set `listNo` in `folder`: tevo1.tmp to tevo5.tmp.
std::filesystem::path ListFilePath(const std::filesystem::path& folder, int listNo);

enum class ReadOutcome {
    Read,
    // Nothing has the file's name (nor its folder's).
    Missing,
    // Something has the name but cannot be read as a list: no rights, no regular file, a
    // read error. It may hold a player's results, so it must not be written over.
    Unreadable,
};

// Applies the lines of the file at `path` to `entries`, which change only when it is Read.
ReadOutcome ReadListFile(const std::filesystem::path& path, ListEntries& entries);

// Puts `entries` in the file at `path` as a whole; the former file survives any failure.
bool WriteListFile(const std::filesystem::path& path, const ListEntries& entries);

// The same for a file that does not exist yet; false when one has appeared meanwhile.
bool CreateListFile(const std::filesystem::path& path, const ListEntries& entries);

} // namespace pondwise
