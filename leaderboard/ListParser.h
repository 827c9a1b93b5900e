#pragma once

#include "ListEntries.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pondwise {

// How much of a file the reader looks at.
struct ReadingBounds {
    // A longer line is damaged: it is no entry, and only its end is looked for.
    std::size_t lineBytes;
    // Bytes looked at in all; a line cut off here changes nothing.
    std::size_t fileBytes;
};

// Applies the lines of a leaderboard file to a list, fed in pieces of any size as they are
// read. A line ends at CR LF or a lone CR. The i-th line read (from 0) sets entry i: the text
// before its last comma is the name, the rest the score; a line without a comma is all score
// and leaves the name alone; a field that cannot be read leaves its part of the entry as it
// was. A line longer than the line bound is skipped and takes no entry. Only the first ten
// lines read count.
//
// A file may be anything, so memory and time are bounded: no line longer than the line bound
// is kept, and the reading stops at the file bound.
class ListParser {
  public:
    // Holds any name the name box takes (32767 characters, at most two GBK bytes each) with
    // its score.
    static constexpr std::size_t kMaxLineBytes = 65536 + 64;
    // Ten lines of any length the game writes still count after this much of damaged lines.
    static constexpr std::size_t kMaxDamagedBytes = std::size_t{64} << 20;
    static constexpr ReadingBounds kFileBounds{kMaxLineBytes,
                                               kMaxDamagedBytes + kListLength*(kMaxLineBytes + 2)};

    explicit ListParser(ListEntries start, ReadingBounds bounds = kFileBounds)
        : entries_(std::move(start)), bounds_(bounds) {}

    void Feed(std::string_view bytes);
    // The end of the file: a last line without a line end still counts.
    void Finish();
    // No further byte can change the list.
    bool Done() const { return lineIndex_ >= kListLength || consumed_ >= bounds_.fileBytes; }

    const ListEntries& Entries() const { return entries_; }

  private:
    void EndLine();

    ListEntries entries_;
    ReadingBounds bounds_;
    std::string line_;
    bool lineTooLong_ = false;
    bool afterCarriageReturn_ = false;
    int lineIndex_ = 0;
    std::size_t consumed_ = 0;
};

// Applies one line of a file, without its line end, to entry `index` of `entries`.
void ApplyListLine(ListEntries& entries, int index, std::string_view gbkLine);

} // namespace pondwise
