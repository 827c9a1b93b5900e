/*
 * Reads the class's children and their games from the PostgreSQL server over one connection,
 * opened at the first read and kept for later ones. Both reads hand their queries to `withServer`,
 * which holds the lock, connects and checks the tables when there is no connection, then runs the
 * queries. How that went goes to `answered_`, while the caller gets the rows, or nothing on
 * failure.
 */
#include "ClassServerReader.h"

#include "ClassService.h"
#include "ConnectionFailure.h"
#include "ServerConnection.h"
#include "ServerSchema.h"

#include <map>
#include <pqxx/pqxx>

namespace pondwise {

struct ClassServerReader::Connection {
    explicit Connection(const std::string& options) : server(options) {}
    pqxx::connection server;
};

ClassServerReader::ClassServerReader(std::string connection, Answered answered)
    : connection_(std::move(connection)), answered_(std::move(answered)) {}

ClassServerReader::~ClassServerReader() = default;

bool ClassServerReader::withServer(const std::function<void(Connection&)>& read) {
    const std::lock_guard use(mutex_);
    const std::string options = WithServerTimeouts(connection_);
    // A connection kept from before may have been cut (the server restarted): it is tried once
    // more on a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Noted before connecting, as it decides about the second try. A cut connection kept from
        // before is dropped and attempt 1 opens a new one; `kept` is then false, so a further
        // break is reported instead of tried again.
        const bool kept = server_ != nullptr;
        try {
            if (!server_) {
                server_ = std::make_unique<Connection>(options);
                {
                    // A server slow to read a whole class gives up before a window waits long.
                    pqxx::nontransaction session(server_->server);
                    // In milliseconds, so ten seconds for a statement. The setting lasts for the
                    // session, and the block ends this transaction before the next begins, since a
                    // connection carries one at a time.
                    session.exec("SET statement_timeout = 10000");
                }
                // The lambda ends its transaction before the connection can be reset below or used
                // by `read`.
                const std::optional<std::string> mismatch = [this] {
                    pqxx::read_transaction check(server_->server);
                    return ServerSchemaMismatch(check);
                }();
                if (mismatch) {
                    server_.reset();
                    answered_(SendFailure::UnknownSchema, *mismatch);
                    return false;
                }
            }
            read(*server_);
            answered_(SendFailure::None, {});
            return true;
        } catch (const pqxx::broken_connection& e) {
            // Must be asked before the reset: still null here means that opening failed, so the
            // reason is looked up; otherwise the connection broke in use.
            const bool connecting = server_ == nullptr;
            server_.reset();
            if (kept) {
                continue;
            }
            answered_(connecting ? SendFailureOf(WhyNoConnection(options))
                                 : SendFailure::Unreachable,
                      e.what());
        } catch (const pqxx::undefined_table&) {
            server_.reset();
            answered_(SendFailure::UnknownSchema, "the server holds no Pondwise tables");
        } catch (const std::exception& e) {
            // Dropped even if it still works, so the next read connects and checks the tables
            // afresh.
            server_.reset();
            const SendFailure why = SendFailureOf(StatementFailure(e));
            answered_(why == SendFailure::Other ? SendFailure::Unreachable : why, e.what());
        }
        return false;
    }
    return false;
}

std::optional<std::vector<Child>> ClassServerReader::children() {
    std::vector<Child> read;
    const bool done = withServer([&read](Connection& connection) {
        pqxx::read_transaction transaction(connection.server);
        for (const auto& row : transaction.exec("SELECT id, name FROM children ORDER BY id")) {
            // The drill switch is not on the server: `knownChildren` fills it from this machine's
            // notes.
            read.push_back(Child{row[0].as<std::int64_t>(), row[1].as<std::string>(), false});
        }
    });
    if (!done) {
        return std::nullopt;
    }
    return read;
}

std::optional<std::vector<OutboxGame>> ClassServerReader::games(std::int64_t child) {
    std::vector<OutboxGame> games;
    const bool done = withServer([&games, child](Connection& connection) {
        pqxx::work transaction(connection.server);
        // The games and their landings as of one moment, a game arriving between them aside.
        transaction.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
        // Both forms use `$1` because `child` is bound either way. For every child the condition
        // holds for each row, and the cast tells the server the parameter's type.
        const std::string ofChild =
            child == kEveryChild ? "WHERE $1::bigint IS NOT NULL " : "WHERE child_id = $1 ";
        const pqxx::result gameRows = transaction.exec_params(
            "SELECT id::text, child_id, problem_set, level_offset, started_at_ms, ended_at_ms, "
            "score, finished FROM games " +
                ofChild + "ORDER BY started_at_ms, id",
            child);
        std::map<std::string, std::size_t> byId;
        for (const auto& row : gameRows) {
            OutboxGame game;
            game.id = row[0].as<std::string>();
            game.childId = row[1].as<std::int64_t>();
            game.problemSet = row[2].as<int>();
            game.levelOffset = row[3].as<int>();
            game.startedAtMs = row[4].as<std::int64_t>();
            game.endedAtMs = row[5].as<std::int64_t>();
            game.score = row[6].as<std::int32_t>();
            game.finished = row[7].as<bool>();
            // An index, not a pointer, as `games` may move its elements while growing. The first
            // game gets 0, the place it is about to take.
            byId.emplace(game.id, games.size());
            games.push_back(std::move(game));
        }
        const pqxx::result landingRows = transaction.exec_params(
            "SELECT game_id::text, seq, landed_at_ms, question, answer, outcome FROM landings " +
                ofChild + "ORDER BY game_id, seq",
            child);
        for (const auto& row : landingRows) {
            const auto game = byId.find(row[0].as<std::string>());
            if (game == byId.end()) {
                continue;
            }
            const int outcome = row[5].as<int>();
            // Checked before the cast, so that no number outside the enum's range gets in; the
            // game keeps its other landings.
            if (outcome < 0 || outcome > static_cast<int>(FactOutcome::NoMotherYet)) {
                continue;
            }
            games[game->second].landings.push_back(
                OutboxLanding{row[1].as<int>(), row[2].as<std::int64_t>(), row[3].as<std::string>(),
                              row[4].as<std::string>(), static_cast<FactOutcome>(outcome)});
        }
        transaction.commit();
    });
    if (!done) {
        return std::nullopt;
    }
    return games;
}

} // namespace pondwise
