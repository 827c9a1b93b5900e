// Reading a leaderboard file: what each kind of line does to its entry, and how much of a
// file is looked at.
#include "CaseName.h"
#include "Leaderboard.h"
#include "LeaderboardFile.h"
#include "ListParser.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using pondwise::kListLength;
using pondwise::Leaderboard;
using pondwise::ListEntries;
using pondwise::ListFilePath;
using pondwise::ReadOutcome;

namespace {

// Every entry holds something a reading could overwrite, so "left as it was" shows.
ListEntries EarlierEntries() {
    ListEntries entries;
    for (int i = 0; i < kListLength; ++i) {
        // Entry 0 becomes "earlier0" with 7 and entry 9 "earlier9" with 16. Names and scores all
        // differ, so an entry that moved shows as well as one that was overwritten.
        entries.ListNames[i] = "earlier" + std::to_string(i);
        entries.ListScores[i] = 7 + i;
    }
    return entries;
}

// GoogleTest builds a new fixture object for each test, so no test sees the list file another one
// wrote.
class ReadingTest : public ::testing::Test {
  protected:
    // Reads `bytes` as tevo1.tmp over the earlier entries.
    Leaderboard ReadFile(std::string_view bytes) {
        Leaderboard list;
        list.Entries = EarlierEntries();
        list.ListPath = ListFilePath(folder.path(), 1);
        TempFolder::WriteBytes(list.ListPath, bytes);
        // EXPECT is needed here because a fatal ASSERT returns without a value, which does not
        // compile in a function that returns a Leaderboard.
        EXPECT_EQ(list.Read(), ReadOutcome::Read);
        return list;
    }

    TempFolder folder;
};

// `line` is given without its line end. `name` and `score` are what entry 0 must hold afterwards,
// which is the earlier value for a field the line cannot set.
struct LineCase {
    const char* why;
    std::string line;
    std::string name;
    std::int32_t score;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.why;
}

// ReadingTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OneLineTest : public ReadingTest, public ::testing::WithParamInterface<LineCase> {};

// These two must stay equal to what EarlierEntries puts in entry 0, since the rows use them to say
// "left as it was".
const char* const kEarlierName = "earlier0";
constexpr std::int32_t kEarlierScore = 7;

// Name and score are set independently. The last comma splits the line, so "Ann, Bo,12" gives
// "Ann, Bo" and 12, while "x,abc" still sets the name and keeps the score 7.
TEST_P(OneLineTest, SetsTheFieldsItCanRead) {
    const LineCase& c = GetParam();
    const Leaderboard list = ReadFile(c.line + "\r\n");
    EXPECT_EQ(list.Entries.ListNames[0], c.name) << c.why;
    EXPECT_EQ(list.Entries.ListScores[0], c.score) << c.why;
    // The line only ever touches its own entry.
    ListEntries rest = EarlierEntries();
    // Entry 0 was checked above, so its result is copied over and the comparison can fail only
    // through the other entries.
    rest.ListNames[0] = list.Entries.ListNames[0];
    rest.ListScores[0] = list.Entries.ListScores[0];
    EXPECT_EQ(list.Entries, rest) << c.why;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The digits after 2.5 in
// 2.5000000000000000000001 are lost in a double, so that row fails if the text is rounded through
// one. 2147483647.5 would round to 2147483648, which no longer fits, so the score stays 7. The
// literal "A\xff" is cut before the B because a hex escape would otherwise take the B as another
// digit. In the GBK rows a lead byte followed by a comma becomes one U+FFFD and the comma still
// splits.
INSTANTIATE_TEST_SUITE_P(
    Lines, OneLineTest,
    ::testing::Values(
        LineCase{"name and score", "Ann,120", "Ann", 120}, LineCase{"a fresh entry", "0,0", "0", 0},
        LineCase{"leading comma: empty name", ",50", "", 50},
        LineCase{"no comma, letters: nothing changes", "letters", kEarlierName, kEarlierScore},
        LineCase{"digits alone set the score only", "75", kEarlierName, 75},
        LineCase{"an empty line changes nothing", "", kEarlierName, kEarlierScore},
        LineCase{"blanks round the score", "Bo,  42 \t", "Bo", 42},
        LineCase{"blanks round digits alone", "  42  ", kEarlierName, 42},
        LineCase{"the name keeps its blanks", "  Bo  ,3", "  Bo  ", 3},
        LineCase{"negative score", "Cy,-40", "Cy", -40}, LineCase{"plus sign", "Cy,+40", "Cy", 40},
        LineCase{"a half goes to the even number below", "x,2.5", "x", 2},
        LineCase{"a half goes to the even number above", "x,3.5", "x", 4},
        LineCase{"a half of a negative number", "x,-2.5", "x", -2},
        LineCase{"a half of zero", "x,0.5", "x", 0},
        LineCase{"just above a half", "x,2.5000000000000000000001", "x", 3},
        LineCase{"just below a half", "x,2.4999999", "x", 2},
        LineCase{"fraction without a whole part", "x,.7", "x", 1},
        LineCase{"a point without a fraction", "x,7.", "x", 7},
        LineCase{"above 16 bits", "x,40000", "x", 40000},
        LineCase{"largest 32-bit score", "x,2147483647", "x", 2147483647},
        LineCase{"smallest 32-bit score", "x,-2147483648", "x", -2147483647 - 1},
        LineCase{"just out of range", "x,2147483648", "x", kEarlierScore},
        LineCase{"out of range below", "x,-2147483649", "x", kEarlierScore},
        LineCase{"rounds out of range", "x,2147483647.5", "x", kEarlierScore},
        LineCase{"far out of range", "x,000099999999999999999999", "x", kEarlierScore},
        LineCase{"leading zeros", "x,0000000000000000000000012", "x", 12},
        LineCase{"not a number: name set, score kept", "x,abc", "x", kEarlierScore},
        LineCase{"empty score text", "x,", "x", kEarlierScore},
        LineCase{"a lone point", "x,.", "x", kEarlierScore},
        LineCase{"a blank inside the number", "x,1 2", "x", kEarlierScore},
        LineCase{"exponents are not scores", "x,1e3", "x", kEarlierScore},
        LineCase{"the last comma splits", "Ann, Bo,12", "Ann, Bo", 12},
        LineCase{"GBK name", "\xd5\xc5\xc8\xfd,9", "张三", 9},
        LineCase{"bytes that are no GBK",
                 "A\xff"
                 "B\x81,9",
                 "A\uFFFDB\uFFFD", 9},
        LineCase{"a broken lead byte does not eat the comma", "\x81,5", "\uFFFD", 5},
        LineCase{"a lone LF belongs to the line", "a,1\nb,2", "a,1\nb", 2}),
    NameByWhy());

TEST_F(ReadingTest, LineEndsAreCrLfOrALoneCr) {
    // The last line has no line end and must still be read, so the end of the file closes a line
    // too.
    const Leaderboard list = ReadFile("a,1\r\nb,2\rc,3\r\r\nd,4");
    ListEntries expected = EarlierEntries();
    expected.ListNames[0] = "a";
    expected.ListScores[0] = 1;
    expected.ListNames[1] = "b";
    expected.ListScores[1] = 2;
    expected.ListNames[2] = "c";
    expected.ListScores[2] = 3;
    // Line 3 is the empty one between CR and CR LF.
    expected.ListNames[4] = "d";
    expected.ListScores[4] = 4;
    EXPECT_EQ(list.Entries, expected);
}

TEST_F(ReadingTest, AnEmptyFileChangesNothingAndCountsAsRead) {
    // ReadFile itself checks that the outcome is Read; only the entries are left to compare here.
    EXPECT_EQ(ReadFile("").Entries, EarlierEntries());
}

TEST_F(ReadingTest, AShortFileKeepsTheEntriesItHasNoLineFor) {
    const Leaderboard list = ReadFile("a,1\r\nb,2\r\n");
    EXPECT_EQ(list.Entries.ListNames[1], "b");
    EXPECT_EQ(list.Entries.ListNames[2], "earlier2");
    // 16 is the earlier score of entry 9, 7 + 9.
    EXPECT_EQ(list.Entries.ListScores[9], 16);
}

TEST_F(ReadingTest, LinesAfterTheTenthAreNotUsed) {
    std::string bytes;
    for (int i = 0; i < 12; ++i) {
        bytes += "n" + std::to_string(i) + "," + std::to_string(100 - i) + "\r\n";
    }
    const Leaderboard list = ReadFile(bytes);
    EXPECT_EQ(list.Entries.ListNames[9], "n9");
    EXPECT_EQ(list.Entries.ListScores[9], 91);
}

// Damaged lines, however long, are skipped to their end and take no entry: the ten valid lines
// after them fill the list in their order.
struct DamagedLinesCase {
    const char* why;
    // One element for each damaged line, in file order, counting its zero bytes without the CR LF
    // that WriteFile adds.
    std::vector<std::size_t> damagedLineBytes;
    // Bytes of each valid line after them, line end left out.
    std::size_t validLineBytes;
};

void PrintTo(const DamagedLinesCase& c, std::ostream* out) {
    *out << c.why;
}

class DamagedLinesTest : public ReadingTest,
                         public ::testing::WithParamInterface<DamagedLinesCase> {
  protected:
    // Builds a line of exactly `bytes` bytes: for i = 2 and 8 bytes it is "cccc,102". The score
    // part takes four bytes for each i from 0 to 9, so `bytes` must be at least 4, or the unsigned
    // subtraction wraps round to a huge length.
    static std::string ValidLine(int i, std::size_t bytes) {
        const std::string score = "," + std::to_string(100 + i);
        return std::string(bytes - score.size(), static_cast<char>('a' + i)) + score;
    }

    // Lines made of zero bytes, written as holes so that 64 MiB cost no disk, then ten valid
    // lines.
    std::filesystem::path WriteFile(const DamagedLinesCase& c) const {
        const auto path = ListFilePath(folder.path(), 1);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        for (const std::size_t bytes : c.damagedLineBytes) {
            // Seeking past the end does not lengthen the file; the CR LF written afterwards does,
            // and the gap before it then reads as zero bytes. This is why each seek must be
            // followed by its write.
            EXPECT_GE(::lseek(fd, static_cast<off_t>(bytes), SEEK_CUR), 0);
            EXPECT_EQ(::write(fd, "\r\n", 2), 2);
        }
        for (int i = 0; i < kListLength; ++i) {
            const std::string line = ValidLine(i, c.validLineBytes) + "\r\n";
            EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
        ::close(fd);
        return path;
    }
};

TEST_P(DamagedLinesTest, TheValidLinesAfterThemAreRead) {
    const DamagedLinesCase& c = GetParam();
    Leaderboard list;
    list.Entries = EarlierEntries();
    list.ListPath = WriteFile(c);
    // Fatal, because after a failed reading the loop below would only report ten entries that were
    // never filled.
    ASSERT_EQ(list.Read(), ReadOutcome::Read);

    for (int i = 0; i < kListLength; ++i) {
        // The 4 bytes cut off are the comma and the three digits of the score, so 8 bytes leave a
        // name of four letters.
        const std::string name = ValidLine(i, c.validLineBytes).substr(0, c.validLineBytes - 4);
        const std::int32_t score = 100 + i;
        // Names of 64 KiB are compared without printing them.
        EXPECT_TRUE(list.Entries.ListNames[i] == name)
            << "entry " << i << " holds a name of " << list.Entries.ListNames[i].size()
            << " bytes starting \"" << list.Entries.ListNames[i].substr(0, 12) << "\"";
        EXPECT_EQ(list.Entries.ListScores[i], score) << "entry " << i;
    }
}

constexpr std::size_t kLineBound = pondwise::ListParser::kMaxLineBytes;
constexpr std::size_t kDamagedBound = pondwise::ListParser::kMaxDamagedBytes;

// The rows hold the line bound from both sides: a line of kLineBound + 1 bytes is skipped, while
// ten lines of exactly kLineBound are still read. In the last row the damaged line and its CR LF
// come to exactly kDamagedBound. If a damaged line took an entry, each valid line would land one
// place too low and entry 0 would not hold the name made of "a".
INSTANTIATE_TEST_SUITE_P(
    LongLines, DamagedLinesTest,
    ::testing::Values(
        DamagedLinesCase{"one byte over the line bound", {kLineBound + 1}, 8},
        DamagedLinesCase{"a first line of 700 KB", {700'000}, 8},
        DamagedLinesCase{"lines of 400 KB and 300 KB", {400'000, 300'000}, 8},
        DamagedLinesCase{"a line of 64 MiB", {kDamagedBound}, 8},
        DamagedLinesCase{
            "64 MiB in three lines", {kDamagedBound / 3, kDamagedBound / 3, kDamagedBound / 3}, 8},
        // The bound counts the damaged line's own line end.
        DamagedLinesCase{"the longest lines after 64 MiB", {kDamagedBound - 2}, kLineBound}),
    NameByWhy());

TEST_F(ReadingTest, TheLongestNameTheNameBoxTakesIsRead) {
    // 32767 characters, each two bytes in GBK.
    std::string gbkName;
    for (int i = 0; i < 32767; ++i) {
        gbkName += "\xd5\xc5";
    }
    // The score is the longest a 32-bit number can be written without padding, 11 characters. With
    // 65534 name bytes and the comma the line has 65546 bytes, which the line bound must let
    // through.
    const Leaderboard list = ReadFile(gbkName + ",-2147483648\r\n");
    // Each two-byte GBK character becomes three bytes of UTF-8, so the stored name is longer than
    // its text in the file.
    EXPECT_EQ(list.Entries.ListNames[0].size(), 32767u * 3);
    EXPECT_EQ(list.Entries.ListScores[0], -2147483647 - 1);
}

// Bytes handed to this process by read(): the reading must stop long before a huge file ends.
std::uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // Each line of /proc/self/io is a name with its colon, a blank and a number, so the pairs can
    // be read with >> and the key is compared with the colon included.
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

TEST_F(ReadingTest, AHugeFileIsReadOnlyAsFarAsTheListCanUseIt) {
    const auto path = ListFilePath(folder.path(), 1);
    TempFolder::WriteBytes(path, "a,1\r\n");
    // A gigabyte of zero bytes without a line end, costing no disk.
    ASSERT_EQ(::truncate(path.c_str(), 1LL << 30), 0);
    Leaderboard list;
    list.Entries = EarlierEntries();
    list.ListPath = path;
    // The counter runs for the whole life of the process, so it is taken directly before and after
    // Read and only the difference counts.
    const std::uint64_t before = BytesReadSoFar();
    ASSERT_EQ(list.Read(), ReadOutcome::Read);
    const std::uint64_t read = BytesReadSoFar() - before;
    // The last piece read may pass the bound; reading /proc/self/io counts too.
    EXPECT_LE(read, pondwise::ListParser::kFileBounds.fileBytes + 64 * 1024 + 4096);
    EXPECT_EQ(list.Entries.ListNames[0], "a");
    // The endless run of zero bytes takes no entry, and stopping inside it still counts as Read
    // with the first line kept.
    EXPECT_EQ(list.Entries.ListNames[1], "earlier1");
}

TEST_F(ReadingTest, WhatCannotBeOpenedAsAFileIsAFailedReadingThatChangesNothing) {
    Leaderboard list;
    // The same list goes through all four failed readings and is compared once at the end, so a
    // change made by any of them shows.
    list.Entries = EarlierEntries();

    list.ListPath = ListFilePath(folder.path(), 2);
    EXPECT_EQ(list.Read(), ReadOutcome::Missing) << "missing file";
    list.ListPath = ListFilePath(folder.path() / "no folder", 2);
    EXPECT_EQ(list.Read(), ReadOutcome::Missing) << "missing folder";

    // The path that was missing above now names a folder, which moves the outcome from Missing to
    // Unreadable.
    list.ListPath = ListFilePath(folder.path(), 2);
    std::filesystem::create_directory(list.ListPath);
    EXPECT_EQ(list.Read(), ReadOutcome::Unreadable) << "a folder in the file's place";

    list.ListPath = ListFilePath(folder.path(), 3);
    // Nothing opens the writing end, so an ordinary blocking open for reading would wait here
    // without end.
    ASSERT_EQ(::mkfifo(list.ListPath.c_str(), 0600), 0);
    EXPECT_EQ(list.Read(), ReadOutcome::Unreadable)
        << "a pipe in the file's place must not hang the window";

    EXPECT_EQ(list.Entries, EarlierEntries());
}

TEST(ListFilePathTest, OneFilePerStartItemBesideTheGivenFolder) {
    EXPECT_EQ(ListFilePath("/games/pond", 1), std::filesystem::path("/games/pond/tevo1.tmp"));
    EXPECT_EQ(ListFilePath("/games/pond/", 5), std::filesystem::path("/games/pond/tevo5.tmp"));
}

// The reader is fed in pieces as read() returns them; a CR LF split between two pieces is
// still one line end.
TEST(ListParserTest, PiecesOfAnySizeGiveTheSameList) {
    // Holds both kinds of line end, an empty line that takes entry 3, a two-byte character and a
    // last line without an end. Pieces of 4 bytes part the first CR from its LF, and pieces of 1
    // byte also cut the character in two.
    const std::string bytes = "a,1\r\nb,2\rc,3\r\n\r\n\xd5\xc5,4\r\nf,6";
    pondwise::ListParser whole(EarlierEntries());
    whole.Feed(bytes);
    whole.Finish();
    for (std::size_t piece = 1; piece < bytes.size(); ++piece) {
        pondwise::ListParser pieces(EarlierEntries());
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            pieces.Feed(std::string_view(bytes).substr(at, piece));
        }
        // "f,6" has no line end, so it is complete only once Finish says that no more bytes
        // follow; the entries are read after that.
        pieces.Finish();
        EXPECT_EQ(pieces.Entries(), whole.Entries()) << "pieces of " << piece;
    }
    // The loop only shows that the lists agree with each other; this ties them to a known entry,
    // the sixth line counting the empty one.
    EXPECT_EQ(whole.Entries().ListNames[5], "f");
}

} // namespace
