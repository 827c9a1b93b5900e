#include "OutboxSender.h"

#include "ClassService.h"
#include "ConnectionFailure.h"
#include "ServerConnection.h"
#include "ServerSchema.h"

#include <memory>
#include <pqxx/pqxx>

namespace pondwise {
namespace {

constexpr const char* kSendGame = "SELECT pondwise_send_game($1::jsonb)";

// `text` as a JSON string.
std::string JsonText(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 0x0f];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// The game as the server's door takes it.
std::string GameJson(const OutboxGame& game) {
    std::string json = "{\"id\":" + JsonText(game.id) +
                       ",\"child_id\":" + std::to_string(game.childId) +
                       ",\"problem_set\":" + std::to_string(game.problemSet) +
                       ",\"level_offset\":" + std::to_string(game.levelOffset) +
                       ",\"started_at_ms\":" + std::to_string(game.startedAtMs) +
                       ",\"ended_at_ms\":" + std::to_string(game.endedAtMs) +
                       ",\"score\":" + std::to_string(game.score) +
                       ",\"finished\":" + (game.finished ? "true" : "false") + ",\"landings\":[";
    for (std::size_t i = 0; i < game.landings.size(); ++i) {
        const OutboxLanding& l = game.landings[i];
        json += (i == 0 ? "{" : ",{");
        json += "\"seq\":" + std::to_string(l.seq) +
                ",\"landed_at_ms\":" + std::to_string(l.landedAtMs) +
                ",\"question\":" + JsonText(l.question) + ",\"answer\":" + JsonText(l.answer) +
                ",\"outcome\":" + std::to_string(static_cast<int>(l.outcome)) + "}";
    }
    return json + "]}";
}

// Sends one game in one transaction; throws when the server does not have it afterwards.
void SendGame(pqxx::connection& connection, const OutboxGame& game) {
    pqxx::work transaction(connection, "outbox");
    transaction.exec_prepared("outbox_game", GameJson(game));
    transaction.commit();
}

} // namespace

SendFailure SendFailureOf(ServerFailure failure) {
    switch (failure) {
    case ServerFailure::None:
        return SendFailure::None;
    case ServerFailure::Unreachable:
        return SendFailure::Unreachable;
    case ServerFailure::Untrusted:
        return SendFailure::Untrusted;
    case ServerFailure::LoginRefused:
    case ServerFailure::NotAllowed:
        return SendFailure::Refused;
    case ServerFailure::NoSuchClass:
        return SendFailure::NoSuchClass;
    case ServerFailure::UnknownSchema:
        return SendFailure::UnknownSchema;
    case ServerFailure::GameRefused:
    case ServerFailure::Other:
        break;
    }
    return SendFailure::Other;
}

OutboxSender::OutboxSender(std::string connection) : connection_(std::move(connection)) {}

SendResult OutboxSender::send(GameOutbox& outbox, const SentGame& onSent) const {
    SendResult result;
    const Scrubber scrubber(connection_);
    const auto stop = [&](SendFailure failure, const std::string& message) {
        result.failure = failure;
        result.message = scrubber.clean(message);
        result.left = outbox.waitingCount();
        return result;
    };
    if (!outbox.isOpen()) {
        return stop(SendFailure::Other, "the outbox is not open");
    }
    if (!scrubber.readable()) {
        return stop(SendFailure::Other, "the connection string cannot be read");
    }
    const std::vector<OutboxGame> games = outbox.waiting();
    if (games.empty()) {
        result.left = outbox.waitingCount();
        return result;
    }
    const std::string options = WithServerTimeouts(connection_);
    std::unique_ptr<pqxx::connection> connection;
    try {
        connection = std::make_unique<pqxx::connection>(options);
    } catch (const pqxx::broken_connection& e) {
        return stop(SendFailureOf(WhyNoConnection(options)), e.what());
    } catch (const std::exception& e) {
        return stop(SendFailure::Other, e.what());
    }
    try {
        std::optional<std::string> mismatch;
        {
            pqxx::read_transaction check(*connection);
            mismatch = ServerSchemaMismatch(check);
        }
        if (mismatch) {
            return stop(SendFailure::UnknownSchema, *mismatch);
        }
        connection->prepare("outbox_game", kSendGame);
    } catch (const std::exception& e) {
        return stop(SendFailureOf(StatementFailure(e)), e.what());
    }
    for (const OutboxGame& game : games) {
        try {
            SendGame(*connection, game);
        } catch (const std::exception& e) {
            // Whether the server committed a game whose connection was lost on the way is
            // unknown: it stays, and the next send finds it there or writes it.
            const ServerFailure why = StatementFailure(e);
            if (why != ServerFailure::GameRefused && why != ServerFailure::Other) {
                return stop(SendFailureOf(why), e.what());
            }
            // This game alone did not go: the server refused it as it stands (its child
            // deleted there, say, or its content not a game the rules make), and it stays
            // marked refused; or something else went wrong with it alone, and it waits for the
            // next send. The games behind it still go.
            if (result.failure == SendFailure::None) {
                result.failure = SendFailure::Other;
                result.message = scrubber.clean(e.what());
            }
            if (why == ServerFailure::GameRefused &&
                outbox.refuse(game.id, scrubber.clean(e.what()))) {
                ++result.refused;
            }
            continue;
        } catch (...) {
            return stop(SendFailure::Other, "the game could not be sent");
        }
        if (!outbox.sent(game.id)) {
            // The server has it; the next send counts it as sent without writing it again.
            return stop(SendFailure::Other, outbox.problem());
        }
        ++result.sent;
        if (onSent) {
            try {
                onSent(game.id);
            } catch (...) {
                // What the caller does with the news is not the send's to fail over.
            }
        }
    }
    result.left = outbox.waitingCount();
    return result;
}

} // namespace pondwise
