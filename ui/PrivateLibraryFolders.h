#pragma once

#include <QStringList>

namespace pondwise {

// The program's own libraries, each loaded only when it is first needed, by the same file name
// in every folder: the sound output, and the classroom's part on a class's machine.
inline constexpr const char* kSoundLibraryFile = PONDWISE_SOUND_LIBRARY_FILE;
inline constexpr const char* kClassroomLibraryFile = PONDWISE_CLASSROOM_LIBRARY_FILE;

// Where the program looks for its own libraries, in order: its own folder (the build tree, or a
// copy of the program with the libraries beside it), then the folder of the program's private
// libraries as installed, found from the program's folder first so that an unpacked package
// works as well as an installed one.
QStringList privateLibraryFolders();

} // namespace pondwise
