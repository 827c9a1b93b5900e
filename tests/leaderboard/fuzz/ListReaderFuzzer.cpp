// libFuzzer target for the leaderboard reader: any bytes, fed whole and in pieces whose
// size the input chooses, must give the same list without a crash, leak or undefined
// behaviour, and what the reader builds must be writable and read back as written.
#include "ListEntries.h"
#include "ListParser.h"
#include "ScoreText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using pondwise::ListEntries;
using pondwise::ListParser;

namespace {

ListEntries Parse(std::string_view bytes, std::size_t piece) {
    ListParser parser(ListEntries{});
    for (std::size_t at = 0; at < bytes.size() && !parser.Done(); at += piece) {
        parser.Feed(bytes.substr(at, piece));
    }
    parser.Finish();
    return parser.Entries();
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const ListEntries whole = Parse(bytes, bytes.size() + 1);
    Check(Parse(bytes, piece) == whole);

    // Written back and read again, the scores come back exactly, and so does every name
    // that holds no stand-in for a byte that was no GBK.
    const ListEntries again = Parse(pondwise::FormatListFile(whole), 4096);
    Check(again.ListScores == whole.ListScores);
    for (int i = 0; i < pondwise::kListLength; ++i) {
        if (whole.ListNames[i].find("\xEF\xBF\xBD") == std::string::npos) {
            Check(again.ListNames[i] == whole.ListNames[i]);
        }
    }

    (void)pondwise::ParseScore(bytes);
    return 0;
}
