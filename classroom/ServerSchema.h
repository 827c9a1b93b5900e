#pragma once

#include <optional>
#include <string>

namespace pqxx {
class transaction_base;
} // namespace pqxx

namespace pondwise {

// Why the class server's tables are not those of the version this program reads and writes
// (kServerSchemaVersion), older, newer or not Pondwise's at all; nothing when they are. Reads
// in `transaction`, which is of no more use once it says why. Throws what libpqxx throws for
// anything else (a connection lost, a login that may not read the tables).
std::optional<std::string> ServerSchemaMismatch(pqxx::transaction_base& transaction);

} // namespace pondwise
