#pragma once

#include <string>

namespace pondwise {

// libpq's messages are kept for the log and shown to whoever logs in, but a password written into
// the connection string must not go there with them, whatever libpq chose to quote.
class Scrubber {
  public:
    explicit Scrubber(const std::string& connection);

    // Whether libpq can read the connection string at all.
    [[nodiscard]] bool readable() const { return !unreadable_; }

    // `message` with the connection's password masked wherever it appears.
    [[nodiscard]] std::string clean(std::string message) const;

  private:
    bool unreadable_ = false;
    std::string password_;
};

} // namespace pondwise
