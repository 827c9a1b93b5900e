#pragma once

#include "RecordAccess.h"

#include <functional>
#include <string>

namespace pondwise {

// How the record kept on a class's server stands, as this machine last found it.
struct SharedRecordState {
    // The server has been tried at least once.
    bool tried = false;
    // The server answered the last time it was tried.
    bool answering = false;
    // The server's login refused this machine, or refused it a write.
    bool refused = false;
    // A server answered, but its certificate is not the school's CA's.
    bool untrusted = false;
    // The server holds no database of the class's name.
    bool noSuchClass = false;
    // The server's tables are of a version this program does not know: nothing is read from it
    // or sent to it until they are.
    bool tablesUnknown = false;
    // Some child of the class is known here, so a game has a child to go to.
    bool childrenKnown = false;
    // Finished games kept on this machine until the server has them; -1 when that cannot be
    // told.
    int waiting = 0;
    // Finished games the server refused as they stand (not whole, not sane, or of a child it
    // does not know): kept on this machine, and sent again only when a program starts.
    int refusedGames = 0;
    // For the log, in English; never holds a password.
    std::string detail;
};

// A record kept away from this machine and shared by a class's machines: the games played here
// go first to an outbox of this machine's own and reach the shared record in the background,
// while the reads take them in at once.
class SharedRecord : public RecordAccess {
  public:
    // Opens what is kept on this machine; the server is not needed for it. False when that
    // cannot be opened; `problem()` says why.
    virtual bool open() = 0;
    [[nodiscard]] virtual std::string problem() const = 0;
    // Where this machine keeps its part, for the report.
    [[nodiscard]] virtual std::string localFile() const = 0;

    [[nodiscard]] virtual SharedRecordState sharedState() const = 0;
    // Called, on a thread of the record's own, whenever `sharedState()` changes.
    virtual void setSharedStateHandler(std::function<void()> onChanged) = 0;
};

} // namespace pondwise
