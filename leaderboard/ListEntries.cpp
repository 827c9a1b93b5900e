#include "ListEntries.h"

#include "GbkText.h"

namespace pondwise {

std::string FormatListFile(const ListEntries& entries) {
    std::string bytes;
    for (int i = 0; i < kListLength; ++i) {
        bytes += Utf8ToGbk(entries.ListNames[i]);
        bytes += ',';
        bytes += std::to_string(entries.ListScores[i]);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace pondwise
