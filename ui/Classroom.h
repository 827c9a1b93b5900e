#pragma once

#include "SharedRecord.h"

#include <filesystem>
#include <memory>

namespace pondwise {

// What a classroom's machine adds to the game: the class's record on its server, and the
// teacher's view of the class. It lives in the classroom library, which the program opens only
// where libpq's connection service names the class's server, so that a home machine never loads
// libpq and what it brings; this header is all the program knows of it, and names nothing of
// libpq.
class Classroom {
  public:
    Classroom() = default;
    // Closes the teacher's view; the records made stay with their owners.
    virtual ~Classroom() = default;
    Classroom(const Classroom&) = delete;
    Classroom& operator=(const Classroom&) = delete;

    // The class's record on the server the connection service names, with this machine's outbox
    // in `folder`; `onNetwork` whether that folder is on a network file system.
    [[nodiscard]] virtual std::unique_ptr<SharedRecord>
    newRecord(const std::filesystem::path& folder, bool onNetwork) = 0;
    // Shows the teacher's view of the class, made at the first call and read again after.
    virtual void showClassWindow() = 0;
};

// The classroom library's one entry point: a new classroom, owned by the caller. The library
// stays loaded for the rest of the run, so whatever it made may live as long as its owner.
using ClassroomFactory = Classroom* (*)();
inline constexpr const char* kClassroomFactoryName = "pondwise_new_classroom";

} // namespace pondwise
