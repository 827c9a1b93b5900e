// libFuzzer target for the leaderboard reader: any bytes, fed whole and in pieces whose size
// the input chooses, must give the same list as a plain second reading of the same rules,
// without a crash, leak or undefined behaviour, and what the reader builds must be writable
// and read back as written.
//
// The first three bytes choose how the rest is read: the size of the pieces, and either the
// reader's own bounds or bounds scaled down to a few bytes, so that short inputs reach the
// line bound and the file bound too.
#include "ListEntries.h"
#include "ListParser.h"
#include "ScoreText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using pondwise::kListLength;
using pondwise::ListEntries;
using pondwise::ListParser;
using pondwise::ReadingBounds;

namespace {

constexpr std::size_t kHeaderBytes = 3;

ListEntries Parse(std::string_view bytes, std::size_t piece, ReadingBounds bounds) {
    ListParser parser(ListEntries{}, bounds);
    for (std::size_t at = 0; at < bytes.size() && !parser.Done(); at += piece) {
        parser.Feed(bytes.substr(at, piece));
    }
    parser.Finish();
    return parser.Entries();
}

// The rules of reading, written as plainly as possible: the file is cut at the file bound, a
// line ends at CR or CR LF, a line cut off by the bound changes nothing, a line longer than the
// line bound is no entry, and only the first ten lines read count.
ListEntries ReadPlainly(std::string_view bytes, ReadingBounds bounds) {
    ListEntries entries{};
    const bool cut = bytes.size() >= bounds.fileBytes;
    bytes = bytes.substr(0, bounds.fileBytes);
    std::size_t at = 0;
    for (int index = 0; index < kListLength;) {
        const std::size_t end = bytes.find('\r', at);
        if (end == std::string_view::npos) {
            const std::string_view last = bytes.substr(at);
            if (!cut && !last.empty() && last.size() <= bounds.lineBytes) {
                pondwise::ApplyListLine(entries, index, last);
            }
            break;
        }
        const std::string_view line = bytes.substr(at, end - at);
        if (line.size() <= bounds.lineBytes) {
            pondwise::ApplyListLine(entries, index, line);
            ++index;
        }
        at = end + 1;
        if (at < bytes.size() && bytes[at] == '\n') {
            ++at;
        }
    }
    return entries;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 16;
    const ReadingBounds bounds = data[1] < 128 ? ListParser::kFileBounds
                                               : ReadingBounds{std::size_t{1} + data[1] % 64,
                                                               std::size_t{1} + data[2] * 16u};
    const std::string_view bytes(reinterpret_cast<const char*>(data) + kHeaderBytes,
                                 size - kHeaderBytes);

    const ListEntries whole = Parse(bytes, bytes.size() + 1, bounds);
    Check(Parse(bytes, piece, bounds) == whole);
    Check(ReadPlainly(bytes, bounds) == whole);

    // Written back and read again, the scores come back exactly, and so does every name that
    // holds no stand-in for a byte that was no GBK. A name read from a hand-made line close
    // to the line bound may not leave room for the score the game writes after it; such a
    // line is left out, and takes no entry when read again.
    const std::string written = pondwise::FormatListFile(whole);
    const ListEntries again = Parse(written, 4096, ListParser::kFileBounds);
    std::size_t lineStart = 0;
    int readBack = 0;
    for (int i = 0; i < kListLength; ++i) {
        const std::size_t lineEnd = written.find("\r\n", lineStart);
        const bool fits = lineEnd - lineStart <= ListParser::kFileBounds.lineBytes;
        lineStart = lineEnd + 2;
        if (!fits) {
            continue;
        }
        Check(again.ListScores[readBack] == whole.ListScores[i]);
        if (whole.ListNames[i].find("\xEF\xBF\xBD") == std::string::npos) {
            Check(again.ListNames[readBack] == whole.ListNames[i]);
        }
        ++readBack;
    }

    (void)pondwise::ParseScore(bytes);
    return 0;
}
