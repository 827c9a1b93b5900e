#pragma once

#include "GameOutbox.h"

#include <functional>
#include <string>

namespace pondwise {

// Why games were left in the outbox.
enum class SendFailure {
    None,
    // No server answered, or the connection was lost on the way.
    Unreachable,
    // The server would not let this login in, or not write games.
    Refused,
    // The server's tables are of a version this program does not know.
    UnknownSchema,
    Other,
};

// Why a connection could not be made, from libpq's words: libpqxx 6 gives a failed connection
// one class whatever the reason, and a login the server turned away must not read as a server
// that was never reached.
SendFailure ConnectFailure(const std::string& libpqMessage);

struct SendResult {
    // Games the server has now that were waiting: sent here, or found there already.
    int sent = 0;
    // Games still waiting afterwards (-1 when the outbox cannot be read).
    int left = 0;
    SendFailure failure = SendFailure::None;
    // For the log; never holds a password.
    std::string message;
};

// Hands the outbox's games to the class's server, oldest first, each with its landings in one
// transaction, and forgets each there once the server has committed it. A game the server holds
// already (sent before, its answer lost) is forgotten without being written again. Runs on the
// caller's thread and blocks it, at most a few seconds when no server answers; never throws.
class OutboxSender {
  public:
    // `connection` is a libpq connection string, such as "service=pondwise".
    explicit OutboxSender(std::string connection);

    // Told each game's id once the server has it and the outbox has forgotten it.
    using SentGame = std::function<void(const std::string& id)>;
    SendResult send(GameOutbox& outbox, const SentGame& onSent = {}) const;

  private:
    std::string connection_;
};

} // namespace pondwise
