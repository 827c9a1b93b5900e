#pragma once

#include "ConnectionFailure.h"
#include "GameOutbox.h"

#include <functional>
#include <string>

namespace pondwise {

// Why games were left in the outbox.
enum class SendFailure {
    None,
    // No server answered, or the connection was lost on the way.
    Unreachable,
    // A server answered, but its certificate is not the school's CA's.
    Untrusted,
    // The server would not let this login in, or not send games.
    Refused,
    // The server holds no database of the class's name.
    NoSuchClass,
    // The server's tables are of a version this program does not know.
    UnknownSchema,
    Other,
};

// What a failure of the class's server means for the outbox.
SendFailure SendFailureOf(ServerFailure failure);

struct SendResult {
    // Games the server has now that were waiting: sent here, or found there already.
    int sent = 0;
    // Games still waiting afterwards (-1 when the outbox cannot be read).
    int left = 0;
    // Games the server refused in this send, as they stand: kept in the outbox, marked refused,
    // and no longer sent.
    int refused = 0;
    SendFailure failure = SendFailure::None;
    // For the log; never holds a password.
    std::string message;
};

// Hands the outbox's games to the class's server, oldest first, each whole with its landings
// through the server's one door for games (pondwise_send_game), and forgets each there once the
// server has committed it. A game the server holds already (sent before, its answer lost) is
// forgotten without being written again. A game the server refuses is marked refused in the
// outbox, and the games behind it still go. Runs on the caller's thread and blocks it, at most a
// few seconds when no server answers; never throws.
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
