#pragma once

#include <string>
#include <string_view>

namespace pondwise {

// The leaderboard files are GBK text; names are held as UTF-8 in memory.

// A character that GBK cannot represent (or a byte that is no UTF-8) becomes "?".
std::string Utf8ToGbk(std::string_view utf8);
// A byte sequence that is no GBK becomes U+FFFD; everything after it is still decoded.
std::string GbkToUtf8(std::string_view gbk);

} // namespace pondwise
