#include "ListParser.h"

#include "GbkText.h"
#include "ScoreText.h"

#include <algorithm>
#include <cstring>

namespace pondwise {

void ListParser::Feed(std::string_view bytes) {
    while (!bytes.empty() && !Done()) {
        bytes = bytes.substr(0, std::min(bytes.size(), bounds_.fileBytes - consumed_));
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            if (bytes.front() == '\n') {
                ++consumed_;
                bytes.remove_prefix(1);
                continue;
            }
        }
        // A damaged line is skipped to its end at the speed of memchr, however long it is.
        const void* cr = std::memchr(bytes.data(), '\r', bytes.size());
        const std::size_t lineBytes =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data())
               : bytes.size();
        if (!lineTooLong_) {
            if (line_.size() + lineBytes <= bounds_.lineBytes) {
                line_.append(bytes.data(), lineBytes);
            } else {
                lineTooLong_ = true;
                line_.clear();
                line_.shrink_to_fit();
            }
        }
        consumed_ += lineBytes;
        bytes.remove_prefix(lineBytes);
        if (cr) {
            ++consumed_;
            bytes.remove_prefix(1);
            afterCarriageReturn_ = true;
            EndLine();
        }
    }
}

void ListParser::Finish() {
    if (!Done() && (!line_.empty() || lineTooLong_)) {
        EndLine();
    }
}

void ListParser::EndLine() {
    // A line too long to read is no entry: the lines after it keep their places in the list,
    // so a damaged line at the top does not push the tenth entry out.
    if (!lineTooLong_) {
        ApplyListLine(entries_, lineIndex_, line_);
        ++lineIndex_;
    }
    line_.clear();
    lineTooLong_ = false;
}

void ApplyListLine(ListEntries& entries, int index, std::string_view gbkLine) {
    const std::string line = GbkToUtf8(gbkLine);
    // A score never holds a comma, so a name may: split at the last one.
    const std::size_t comma = line.rfind(',');
    std::string_view scoreText = line;
    if (comma != std::string::npos) {
        entries.ListNames[index] = line.substr(0, comma);
        scoreText = std::string_view(line).substr(comma + 1);
    }
    if (const auto score = ParseScore(scoreText)) {
        entries.ListScores[index] = *score;
    }
}

} // namespace pondwise
