/*
 * Compares the one version row stored on the server with the number built into the program.
 */
#include "ServerSchema.h"

#include "ConnectionFailure.h"

#include <pqxx/pqxx>

namespace pondwise {

std::optional<std::string> ServerSchemaMismatch(pqxx::transaction_base& transaction) {
    pqxx::result rows;
    try {
        rows = transaction.exec("SELECT version FROM pondwise_schema");
    } catch (const pqxx::undefined_table&) {
        // The failed SELECT has aborted the transaction, so nothing more can run in it.
        return "the server holds no Pondwise tables";
    }
    // Comes before the conversion below, which throws on null and needs a row to read.
    if (rows.size() != 1 || rows.columns() != 1 || rows[0][0].is_null()) {
        return "the server's pondwise_schema table does not hold one version";
    }
    const int version = rows[0][0].as<int>();
    if (version != kServerSchemaVersion) {
        return "the server's tables are version " + std::to_string(version) +
               "; this program reads version " + std::to_string(kServerSchemaVersion);
    }
    return std::nullopt;
}

} // namespace pondwise
