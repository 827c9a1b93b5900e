#include "OutboxSender.h"

#include "ClassService.h"
#include "ServerConnection.h"

#include <libpq-fe.h>
#include <memory>
#include <pqxx/pqxx>

namespace pondwise {
namespace {

// The server's tables this program writes.
constexpr int kServerSchemaVersion = 1;

constexpr const char* kInsertGame =
    "INSERT INTO games (id, child_id, problem_set, level_offset, started_at_ms, ended_at_ms, "
    "score, finished) VALUES ($1::uuid, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (id) DO NOTHING";
constexpr const char* kInsertLanding =
    "INSERT INTO landings (game_id, seq, child_id, problem_set, landed_at_ms, question, answer, "
    "outcome) VALUES ($1::uuid, $2, $3, $4, $5, $6, $7, $8)";

// Sends one game in one transaction; throws when the server does not have it. Its landings are
// written only with the game row itself: a game found there already arrived whole, in the
// transaction that wrote it.
void SendGame(pqxx::connection& connection, const OutboxGame& game) {
    pqxx::work transaction(connection, "outbox");
    const pqxx::result inserted = transaction.exec_prepared(
        "outbox_game", game.id, game.childId, game.problemSet, game.levelOffset, game.startedAtMs,
        game.endedAtMs, game.score, game.finished);
    if (inserted.affected_rows() == 1) {
        for (const OutboxLanding& l : game.landings) {
            transaction.exec_prepared("outbox_landing", game.id, l.seq, game.childId,
                                      game.problemSet, l.landedAtMs, l.question, l.answer,
                                      static_cast<int>(l.outcome));
        }
    }
    transaction.commit();
}

// Whether the server's tables are the version this program writes; a missing table is another
// version too.
bool KnowsSchema(pqxx::connection& connection) {
    pqxx::read_transaction transaction(connection);
    const pqxx::result rows = transaction.exec("SELECT version FROM pondwise_schema");
    return rows.size() == 1 && !rows[0][0].is_null() &&
           rows[0][0].as<int>() == kServerSchemaVersion;
}

bool Mentions(const std::string& text, const char* words) {
    return text.find(words) != std::string::npos;
}

} // namespace

SendFailure ConnectFailure(const std::string& message) {
    if (Mentions(message, "authentication failed") || Mentions(message, "pg_hba.conf") ||
        Mentions(message, "no password supplied") || Mentions(message, "permission denied")) {
        return SendFailure::Refused;
    }
    if (Mentions(message, "does not exist")) {
        return SendFailure::Other;
    }
    return SendFailure::Unreachable;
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
    std::unique_ptr<pqxx::connection> connection;
    try {
        connection = std::make_unique<pqxx::connection>(WithServerTimeouts(connection_));
    } catch (const pqxx::broken_connection& e) {
        return stop(ConnectFailure(e.what()), e.what());
    } catch (const std::exception& e) {
        return stop(SendFailure::Other, e.what());
    }
    try {
        if (!KnowsSchema(*connection)) {
            return stop(SendFailure::UnknownSchema,
                        "the server's tables are not Pondwise schema version 1");
        }
        connection->prepare("outbox_game", kInsertGame);
        connection->prepare("outbox_landing", kInsertLanding);
    } catch (const pqxx::undefined_table&) {
        return stop(SendFailure::UnknownSchema, "the server holds no Pondwise tables");
    } catch (const pqxx::insufficient_privilege& e) {
        return stop(SendFailure::Refused, e.what());
    } catch (const pqxx::broken_connection& e) {
        return stop(SendFailure::Unreachable, e.what());
    } catch (const std::exception& e) {
        return stop(SendFailure::Other, e.what());
    }
    for (const OutboxGame& game : games) {
        try {
            SendGame(*connection, game);
        } catch (const pqxx::insufficient_privilege& e) {
            return stop(SendFailure::Refused, e.what());
        } catch (const pqxx::broken_connection& e) {
            return stop(SendFailure::Unreachable, e.what());
        } catch (const pqxx::in_doubt_error& e) {
            // Whether the server committed is unknown: the game stays, and the next send finds
            // it there or writes it.
            return stop(SendFailure::Unreachable, e.what());
        } catch (const pqxx::sql_error& e) {
            // This game alone does not fit the server (its child deleted there, say); the
            // others still go.
            if (result.failure == SendFailure::None) {
                result.failure = SendFailure::Other;
                result.message = scrubber.clean(e.what());
            }
            continue;
        } catch (const std::exception& e) {
            return stop(SendFailure::Other, e.what());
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
