#pragma once

#include <QStringList>

namespace pondwise {

// The sound library's file name, the same in every folder.
inline constexpr const char* kSoundLibraryFile = PONDWISE_SOUND_LIBRARY_FILE;

// Where the program looks for its sound library, in order: its own folder (the build tree, or a
// copy of the program with the library beside it), then the folder of the program's private
// libraries as installed, found from the program's folder first so that an unpacked package
// works as well as an installed one.
QStringList soundLibraryFolders();

} // namespace pondwise
