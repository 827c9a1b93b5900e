#include "ListEntries.h"

#include "GbkText.h"

namespace pondwise {
namespace {

// A CR would end the line inside the name and shift every entry below it (a pasted name can
// hold one), so it is written as a character the file cannot hold: "?". A lone LF is no line
// end and stays.
std::string NameForLine(const std::string& name) {
    std::string gbk = Utf8ToGbk(name);
    for (char& c : gbk) {
        if (c == '\r') {
            c = '?';
        }
    }
    return gbk;
}

} // namespace

std::string FormatListFile(const ListEntries& entries) {
    std::string bytes;
    for (int i = 0; i < kListLength; ++i) {
        bytes += NameForLine(entries.ListNames[i]);
        bytes += ',';
        bytes += std::to_string(entries.ListScores[i]);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace pondwise
