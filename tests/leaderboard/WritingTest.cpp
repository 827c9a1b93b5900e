// Creating and rewriting a list file: the exact bytes on disk, names that come back as they
// were typed, and folders that cannot take the file.
#include "Leaderboard.h"
#include "LeaderboardFile.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using pondwise::Leaderboard;
using pondwise::ListFilePath;

namespace {

std::string TenLines(const std::string& line) {
    std::string bytes;
    for (int i = 0; i < 10; ++i) {
        bytes += line + "\r\n";
    }
    return bytes;
}

class WritingTest : public ::testing::Test {
  protected:
    Leaderboard ListAt(int listNo) {
        Leaderboard list;
        list.ListPath = ListFilePath(folder.path(), listNo);
        return list;
    }

    // Reads the file into a list that knew nothing before.
    pondwise::ListEntries ReadBack(const std::filesystem::path& path) {
        Leaderboard list;
        list.ListPath = path;
        EXPECT_TRUE(list.Read());
        return list.Entries;
    }

    TempFolder folder;
};

TEST_F(WritingTest, CreatingWritesTenFreshLinesAndOffersTheFirstPlace) {
    Leaderboard list = ListAt(3);
    list.Entries.ListNames[4] = "kept from before";
    ASSERT_FALSE(list.Read());
    EXPECT_TRUE(list.Create());
    EXPECT_EQ(TempFolder::ReadBytes(folder.path() / "tevo3.tmp"), TenLines("0,0"));
    EXPECT_EQ(list.NewPos, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list.Entries.ListNames[i], "0");
        EXPECT_EQ(list.Entries.ListScores[i], 0);
    }
}

TEST_F(WritingTest, RewritingPutsTheNewEntryAtItsPlaceAndDropsTheLast) {
    Leaderboard list = ListAt(2);
    const std::int32_t scores[] = {500, 400, 400, 300, 200, 100, 90, 80, 70, 60};
    std::string file;
    for (int i = 0; i < 10; ++i) {
        file += "p" + std::to_string(i) + "," + std::to_string(scores[i]) + "\r\n";
    }
    TempFolder::WriteBytes(list.ListPath, file);
    ASSERT_TRUE(list.Read());
    list.Rank(400);
    ASSERT_EQ(list.NewPos, 3);
    const pondwise::ListEntries before = list.Entries;

    ASSERT_TRUE(list.Rewrite("张三", 400));

    const std::string expected = "p0,500\r\np1,400\r\np2,400\r\n"
                                 "\xd5\xc5\xc8\xfd,400\r\n"
                                 "p3,300\r\np4,200\r\np5,100\r\np6,90\r\np7,80\r\np8,70\r\n";
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), expected);
    EXPECT_EQ(list.Entries, before) << "the list in memory is not changed by rewriting";
}

TEST_F(WritingTest, RewritingAtTheTopAndAtTheBottom) {
    Leaderboard list = ListAt(1);
    list.Create();
    ASSERT_TRUE(list.Rewrite("top", 9));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), "top,9\r\n" + TenLines("0,0").substr(5));

    list.NewPos = 9;
    ASSERT_TRUE(list.Rewrite("last", -3));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), TenLines("0,0").substr(5) + "last,-3\r\n");
}

TEST_F(WritingTest, AnEmptyFileOnAFirstOpeningGivesNineEmptyEntriesBelowTheNewOne) {
    Leaderboard list = ListAt(4);
    TempFolder::WriteBytes(list.ListPath, "");
    ASSERT_TRUE(list.Read());
    list.Rank(5);
    ASSERT_EQ(list.NewPos, 0);
    ASSERT_TRUE(list.Rewrite("Ann", 5));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), "Ann,5\r\n" + TenLines(",0").substr(4));
}

struct NameCase {
    const char* why;
    std::string typed;
    std::string gbkBytes;
    std::string readBack;
};

class NameTest : public WritingTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, IsWrittenInGbkAndReadBack) {
    const NameCase& c = GetParam();
    Leaderboard list = ListAt(5);
    list.Create();
    ASSERT_TRUE(list.Rewrite(c.typed, 40000));
    const std::string bytes = TempFolder::ReadBytes(list.ListPath);
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.gbkBytes + ",40000") << c.why;
    const pondwise::ListEntries read = ReadBack(list.ListPath);
    EXPECT_EQ(read.ListNames[0], c.readBack) << c.why;
    EXPECT_EQ(read.ListScores[0], 40000) << c.why;
    EXPECT_EQ(read.ListNames[1], "0") << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(
        NameCase{"Chinese", "恭喜张三", "\xb9\xa7\xcf\xb2\xd5\xc5\xc8\xfd", "恭喜张三"},
        NameCase{"Latin", "Ann", "Ann", "Ann"},
        NameCase{"blanks only are a name", "   ", "   ", "   "},
        NameCase{"commas in a name survive", "Li, Lei,7", "Li, Lei,7", "Li, Lei,7"},
        NameCase{"a character GBK lacks becomes ?", "A😀B", "A?B", "A?B"},
        NameCase{"every character GBK lacks is one ?", "😀한😀张", "???\xd5\xc5", "???张"},
        NameCase{"a pasted CR would split the line", "Ann\r\nBob", "Ann?\nBob", "Ann?\nBob"},
        NameCase{"a byte that is no UTF-8 becomes ?",
                 "A\xff"
                 "B",
                 "A?B", "A?B"}));

TEST_F(WritingTest, AFolderThatCannotBeWrittenIsReportedAndTheListIsFreshAllTheSame) {
    Leaderboard list;
    list.ListPath = ListFilePath(folder.unwritableFolder(), 1);
    list.Entries.ListNames[0] = "before";
    ASSERT_FALSE(list.Read());
    EXPECT_FALSE(list.Create());
    EXPECT_EQ(list.Entries.ListNames[0], "0");
    EXPECT_EQ(list.NewPos, 0);
    EXPECT_FALSE(list.Rewrite("Ann", 10));
}

TEST_F(WritingTest, AFailedRewriteLeavesWhatIsInTheFilesPlace) {
    Leaderboard list = ListAt(1);
    std::filesystem::create_directories(list.ListPath / "inside");
    list.NewPos = 0;
    EXPECT_FALSE(list.Rewrite("Ann", 10));
    EXPECT_TRUE(std::filesystem::is_directory(list.ListPath / "inside"));
}

TEST_F(WritingTest, NoPlaceNoWriting) {
    Leaderboard list = ListAt(1);
    list.Create();
    list.NewPos = -1;
    EXPECT_FALSE(list.Rewrite("Ann", 10));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), TenLines("0,0"));
}

TEST_F(WritingTest, ARewrittenFileHasTheRightsOfAnyNewFileAndNothingIsLeftBeside) {
    const auto ordinary = folder.path() / "ordinary";
    TempFolder::WriteBytes(ordinary, "x");
    Leaderboard list = ListAt(1);
    list.Create();
    ASSERT_TRUE(list.Rewrite("Ann", 10));
    EXPECT_EQ(std::filesystem::status(list.ListPath).permissions(),
              std::filesystem::status(ordinary).permissions());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 2);
}

} // namespace
