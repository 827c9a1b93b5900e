#pragma once

#include "ListEntries.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pondwise {

// Applies the lines of a leaderboard file to a list, fed in pieces of any size as they are
// read. A line ends at CR LF or a lone CR. Line i (from 0) sets entry i: the text before its
// last comma is the name, the rest the score; a line without a comma is all score and leaves
// the name alone; a field that cannot be read leaves its part of the entry as it was. Only
// the first ten lines count.
//
// A file may be anything, so the work is bounded: a line longer than kMaxLineBytes changes
// nothing, and no more than kMaxFileBytes are looked at in all.
class ListParser {
  public:
    // Holds any name the name box takes (32767 characters, at most two GBK bytes each) with
    // its score.
    static constexpr std::size_t kMaxLineBytes = 65536 + 64;
    static constexpr std::size_t kMaxFileBytes = kListLength * (kMaxLineBytes + 2);

    explicit ListParser(ListEntries start) : entries_(std::move(start)) {}

    void Feed(std::string_view bytes);
    // The end of the file: a last line without a line end still counts.
    void Finish();
    // No further byte can change the list.
    bool Done() const { return lineIndex_ >= kListLength || consumed_ >= kMaxFileBytes; }

    const ListEntries& Entries() const { return entries_; }

  private:
    void EndLine();
    void ApplyLine(std::string_view gbkLine);

    ListEntries entries_;
    std::string line_;
    bool lineTooLong_ = false;
    bool afterCarriageReturn_ = false;
    int lineIndex_ = 0;
    std::size_t consumed_ = 0;
};

} // namespace pondwise
