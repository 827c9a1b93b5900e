#pragma once

#include "GameOutbox.h"
#include "OutboxSender.h"
#include "RecordAccess.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pondwise {

// What a machine of the class reads of its class's server: the children and their games. One
// connection is kept between reads, and made anew when the server has cut it; its tables are
// checked once for each connection. Every read tells `answered` how the server answered (the
// failure, or SendFailure::None), on the reading thread; none throws. Reads of several threads
// take turns on the one connection.
class ClassServerReader {
  public:
    using Answered = std::function<void(SendFailure why, const std::string& detail)>;
    // `connection` is a libpq connection string (ClassConnection()).
    ClassServerReader(std::string connection, Answered answered);
    ~ClassServerReader();
    ClassServerReader(const ClassServerReader&) = delete;
    ClassServerReader& operator=(const ClassServerReader&) = delete;

    // The class's children by number; nothing when they could not be read.
    std::optional<std::vector<Child>> children();
    // The child's games (every child's for kEveryChild) with their landings, as of one moment,
    // oldest first; nothing when they could not be read.
    std::optional<std::vector<OutboxGame>> games(std::int64_t child);

  private:
    struct Connection;
    // Runs `read` on the connection, connecting first; whether it ran to its end.
    bool withServer(const std::function<void(Connection&)>& read);

    std::string connection_;
    Answered answered_;
    std::mutex mutex_;
    std::unique_ptr<Connection> server_;
};

} // namespace pondwise
