#pragma once

#include <filesystem>
#include <string_view>

namespace pondwise {

// Puts `bytes` at `path` so that, whatever stops the program part way, the path holds
// either its former contents or all of the new ones. The new contents go to a file beside
// the old one, reach the disk, and then take its name in one step. False when any of that
// fails; the former file is then untouched.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

} // namespace pondwise
