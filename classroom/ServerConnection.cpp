#include "ServerConnection.h"

#include <libpq-fe.h>

namespace pondwise {

Scrubber::Scrubber(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (options == nullptr) {
        unreadable_ = true;
        PQfreemem(error);
        return;
    }
    for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (std::string(o->keyword) == "password" && o->val != nullptr && *o->val != '\0') {
            password_ = o->val;
        }
    }
    PQconninfoFree(options);
}

std::string Scrubber::clean(std::string message) const {
    if (unreadable_) {
        return "the connection string cannot be read";
    }
    if (password_.empty()) {
        return message;
    }
    // The search goes on after the mask: a password of asterisks would otherwise be found in
    // its own mask for ever.
    static const std::string kMask = "********";
    for (auto at = message.find(password_); at != std::string::npos;
         at = message.find(password_, at + kMask.size())) {
        message.replace(at, password_.size(), kMask);
    }
    return message;
}

} // namespace pondwise
