#pragma once

#include <filesystem>
#include <string_view>

namespace pondwise {

// Puts `bytes` at `path` so that, whatever stops the program part way, the path holds
// either its former contents or all of the new ones. The new contents go to a file beside
// the old one, reach the disk, and then take its name in one step. False when any of that
// fails; the former file is then untouched.
//
// The file keeps what the user gave it: the new contents keep the old file's permission
// bits, and a path that is a symbolic link is written where the link leads. Files beside it
// left by a writer that was killed part way are removed.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// The same for a file that must not exist yet: false, and nothing changed, when something
// has taken `path` meanwhile.
bool CreateFileWithContents(const std::filesystem::path& path, std::string_view bytes);

} // namespace pondwise
