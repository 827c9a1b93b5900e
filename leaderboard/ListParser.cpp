#include "ListParser.h"

#include "GbkText.h"
#include "ScoreText.h"

namespace pondwise {

void ListParser::Feed(std::string_view bytes) {
    for (const char byte : bytes) {
        if (Done()) {
            return;
        }
        ++consumed_;
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            if (byte == '\n') {
                continue;
            }
        }
        if (byte == '\r') {
            afterCarriageReturn_ = true;
            EndLine();
        } else if (line_.size() < kMaxLineBytes) {
            line_ += byte;
        } else {
            lineTooLong_ = true;
        }
    }
}

void ListParser::Finish() {
    if (!Done() && (!line_.empty() || lineTooLong_)) {
        EndLine();
    }
}

void ListParser::EndLine() {
    if (!lineTooLong_) {
        ApplyLine(line_);
    }
    line_.clear();
    lineTooLong_ = false;
    ++lineIndex_;
}

void ListParser::ApplyLine(std::string_view gbkLine) {
    const std::string line = GbkToUtf8(gbkLine);
    // A score never holds a comma, so a name may: split at the last one.
    const std::size_t comma = line.rfind(',');
    std::string_view scoreText = line;
    if (comma != std::string::npos) {
        entries_.ListNames[lineIndex_] = line.substr(0, comma);
        scoreText = std::string_view(line).substr(comma + 1);
    }
    if (const auto score = ParseScore(scoreText)) {
        entries_.ListScores[lineIndex_] = *score;
    }
}

} // namespace pondwise
