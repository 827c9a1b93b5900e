#pragma once

#include "Classroom.h"
#include "PrivateLibraryFolders.h"

#include <QStringList>
#include <memory>
#include <string>

namespace pondwise {

// The classroom as the classroom library makes it, or why it could not be had.
struct LoadedClassroom {
    std::unique_ptr<Classroom> classroom;
    // For the error output, in English: each folder tried and what the loader said of it.
    std::string problem;
};

// Opens the classroom library from the first of `folders` that holds one that loads, with every
// symbol it needs found at once, so that a library that does not fit this program is refused
// here rather than failing in the middle of a game. Called once, only on a class's machine.
LoadedClassroom LoadClassroom(const QStringList& folders = privateLibraryFolders());

} // namespace pondwise
