// Creating and rewriting a list file: the exact bytes on disk, names that come back as they
// were typed, and folders that cannot take the file.
#include "CaseName.h"
#include "Leaderboard.h"
#include "LeaderboardFile.h"
#include "OrdinaryUser.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

using pondwise::Leaderboard;
using pondwise::ListFilePath;
using pondwise::ReadOutcome;

namespace {

// Each line takes its own length plus two bytes for CR LF, so the tests cut off the first line
// with substr: "0,0" makes 10 lines of 5 bytes, and substr(5) leaves the nine lines that follow a
// new top entry.
std::string TenLines(const std::string& line) {
    std::string bytes;
    for (int i = 0; i < 10; ++i) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// Every test gets its own folder through the fixture, so a list number used in one test never
// meets a file from another. ListAt only sets the path; nothing is read or written until the test
// calls Read, Create or Rewrite itself.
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
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(list.Read(), ReadOutcome::Read);
        return list.Entries;
    }

    TempFolder folder;
};

TEST_F(WritingTest, CreatingWritesTenFreshLinesAndOffersTheFirstPlace) {
    Leaderboard list = ListAt(3);
    // A name left over in memory shows that Create resets the entries as well as writing the file:
    // row 4 must read "0" afterwards.
    list.Entries.ListNames[4] = "kept from before";
    ASSERT_EQ(list.Read(), ReadOutcome::Missing);
    EXPECT_TRUE(list.Create());
    // The file name is spelled out here instead of taken from ListPath, so this line also pins
    // down that list 3 lives in tevo3.tmp.
    EXPECT_EQ(TempFolder::ReadBytes(folder.path() / "tevo3.tmp"), TenLines("0,0"));
    EXPECT_EQ(list.NewPos, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list.Entries.ListNames[i], "0");
        EXPECT_EQ(list.Entries.ListScores[i], 0);
    }
}

TEST_F(WritingTest, RewritingPutsTheNewEntryAtItsPlaceAndDropsTheLast) {
    Leaderboard list = ListAt(2);
    // Two entries share 400, so ranking another 400 shows how ties fall: the new score goes below
    // its equals, after 500, 400 and 400, which is index 3.
    const std::int32_t scores[] = {500, 400, 400, 300, 200, 100, 90, 80, 70, 60};
    std::string file;
    for (int i = 0; i < 10; ++i) {
        file += "p" + std::to_string(i) + "," + std::to_string(scores[i]) + "\r\n";
    }
    TempFolder::WriteBytes(list.ListPath, file);
    ASSERT_EQ(list.Read(), ReadOutcome::Read);
    list.Rank(400);
    ASSERT_EQ(list.NewPos, 3);
    const pondwise::ListEntries before = list.Entries;

    ASSERT_TRUE(list.Rewrite("张三", 400));

    // The new line stands at index 3, p3 to p8 each move down by one, and p9 with 60 falls off.
    // The name is typed in UTF-8 but stored in GBK, two bytes for each of its two characters.
    const std::string expected = "p0,500\r\np1,400\r\np2,400\r\n"
                                 "\xd5\xc5\xc8\xfd,400\r\n"
                                 "p3,300\r\np4,200\r\np5,100\r\np6,90\r\np7,80\r\np8,70\r\n";
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), expected);
    EXPECT_EQ(list.Entries, before) << "the list in memory is not changed by rewriting";
}

TEST_F(WritingTest, RewritingAtTheTopAndAtTheBottom) {
    Leaderboard list = ListAt(1);
    // Create leaves NewPos at 0, and the first rewrite below uses that place without a call to
    // Rank.
    list.Create();
    ASSERT_TRUE(list.Rewrite("top", 9));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), "top,9\r\n" + TenLines("0,0").substr(5));

    // Rewrite builds the file from the entries in memory, which the first rewrite left as ten
    // "0,0" rows. So "top" is absent from the second file: nine fresh lines come first, then the
    // new one at index 9.
    list.NewPos = 9;
    ASSERT_TRUE(list.Rewrite("last", -3));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), TenLines("0,0").substr(5) + "last,-3\r\n");
}

// A line too long to read is no entry: it neither shows as an empty first row nor lets a low
// score in above the readable ones, and no readable entry is dropped for it.
TEST_F(WritingTest, ALineThatCannotBeReadTakesNoPlaceInTheList) {
    Leaderboard list = ListAt(2);
    std::string file = std::string(700'000, 'x') + ",999\r\n";
    std::string kept;
    for (int i = 2; i <= 10; ++i) {
        // The scores run from 980 for p2 down to 900 for p10, so these nine lines are already in
        // ranking order.
        kept += "p" + std::to_string(i) + "," + std::to_string(1000 - 10 * i) + "\r\n";
    }
    TempFolder::WriteBytes(list.ListPath, file + kept);
    ASSERT_EQ(list.Read(), ReadOutcome::Read);
    EXPECT_EQ(list.Entries.ListNames[0], "p2");
    EXPECT_EQ(list.Entries.ListScores[0], 980);
    EXPECT_EQ(list.Entries.ListNames[8], "p10");
    // A first opening: the entry the file has no line for is still empty.
    EXPECT_EQ(list.Entries.ListNames[9], "");
    // 230 is below p10's 900 but beats the 0 of the empty tenth entry, which gives index 9. Had
    // the overlong line taken a row, p10 would stand at index 9 and there would be no free place.
    list.Rank(230);
    ASSERT_EQ(list.NewPos, 9);

    ASSERT_TRUE(list.Rewrite("Ann", 230));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), kept + "Ann,230\r\n");
}

// An empty file counts as read, not as missing, so the entries keep their initial empty name and
// score 0 and are written as ",0". That differs from the "0,0" rows Create makes. Each such line
// is 4 bytes, hence substr(4).
TEST_F(WritingTest, AnEmptyFileOnAFirstOpeningGivesNineEmptyEntriesBelowTheNewOne) {
    Leaderboard list = ListAt(4);
    TempFolder::WriteBytes(list.ListPath, "");
    ASSERT_EQ(list.Read(), ReadOutcome::Read);
    list.Rank(5);
    ASSERT_EQ(list.NewPos, 0);
    ASSERT_TRUE(list.Rewrite("Ann", 5));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), "Ann,5\r\n" + TenLines(",0").substr(4));
}

// The name is followed through three forms: UTF-8 as typed, the GBK bytes expected in the file,
// and UTF-8 after reading. The first and last differ wherever a character had to be replaced by
// "?".
struct NameCase {
    const char* why;
    std::string typed;
    std::string gbkBytes;
    std::string readBack;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.why;
}

class NameTest : public WritingTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, IsWrittenInGbkAndReadBack) {
    const NameCase& c = GetParam();
    Leaderboard list = ListAt(5);
    list.Create();
    // 40000 lies above 32767, so a score squeezed into a signed 16-bit number on the way would not
    // come back.
    ASSERT_TRUE(list.Rewrite(c.typed, 40000));
    const std::string bytes = TempFolder::ReadBytes(list.ListPath);
    // The first line is cut at CR LF together, so a lone LF inside a name stays part of it. The
    // score follows the last comma: "Li, Lei,7,40000" must give back the name "Li, Lei,7".
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.gbkBytes + ",40000") << c.why;
    const pondwise::ListEntries read = ReadBack(list.ListPath);
    EXPECT_EQ(read.ListNames[0], c.readBack) << c.why;
    EXPECT_EQ(read.ListScores[0], 40000) << c.why;
    // The second row must still be a fresh one, which shows that the name did not spill over into
    // a line of its own.
    EXPECT_EQ(read.ListNames[1], "0") << c.why;
}

// Replacement goes by character, not by byte: an emoji takes four bytes in UTF-8 but leaves one
// "?". In the last case the literal is split after \xff because a B directly behind it would be
// read as another hex digit of the escape.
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
                 "A?B", "A?B"}),
    NameByWhy());

TEST_F(WritingTest, AFolderThatCannotBeWrittenIsReportedAndTheListIsFreshAllTheSame) {
    Leaderboard list;
    // The path runs through a regular file, so no list can exist there and none can be made.
    // Reading still reports Missing, and only Create and Rewrite tell the caller that nothing was
    // saved.
    list.ListPath = ListFilePath(folder.unwritableFolder(), 1);
    list.Entries.ListNames[0] = "before";
    ASSERT_EQ(list.Read(), ReadOutcome::Missing);
    EXPECT_FALSE(list.Create());
    EXPECT_EQ(list.Entries.ListNames[0], "0");
    EXPECT_EQ(list.NewPos, 0);
    EXPECT_FALSE(list.Rewrite("Ann", 10));
}

TEST_F(WritingTest, AFailedRewriteLeavesWhatIsInTheFilesPlace) {
    Leaderboard list = ListAt(1);
    // A folder with something in it stands at the list's path. It can be neither opened for
    // writing nor replaced by renaming a regular file onto it, so the rewrite fails even for root.
    std::filesystem::create_directories(list.ListPath / "inside");
    // The place is set by hand, so the failure below cannot come from a missing place.
    list.NewPos = 0;
    EXPECT_FALSE(list.Rewrite("Ann", 10));
    EXPECT_TRUE(std::filesystem::is_directory(list.ListPath / "inside"));
}

TEST_F(WritingTest, NoPlaceNoWriting) {
    Leaderboard list = ListAt(1);
    list.Create();
    // A NewPos of -1 means the score earned no place; Rewrite must then return false and leave the
    // file as it was.
    list.NewPos = -1;
    EXPECT_FALSE(list.Rewrite("Ann", 10));
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), TenLines("0,0"));
}

TEST_F(WritingTest, ARewrittenFileHasTheRightsOfAnyNewFileAndNothingIsLeftBeside) {
    const auto ordinary = folder.path() / "ordinary";
    // This file is made the plain way, so its rights follow the umask in force, whatever that is.
    // Comparing with it avoids a fixed number, and would show a list left with the 0600 that
    // mkstemp gives.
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
    // The two are "ordinary" and the list; a temporary file left behind would make three.
    EXPECT_EQ(files, 2);
}

// A list file that is there but cannot be read may hold a player's results: it is shown as a
// fresh list and never written over, neither at the opening nor when a name is confirmed.
TEST_F(WritingTest, AListThatCannotBeReadIsNeverWrittenOver) {
    Leaderboard list = ListAt(2);
    const std::string results = "Ann,900\r\nBo,800\r\n";
    TempFolder::WriteBytes(list.ListPath, results);
    // Mode 0 shuts out even the owner, but not root, which is why the checks run as an ordinary
    // user.
    ASSERT_EQ(::chmod(list.ListPath.c_str(), 0), 0);
    ASSERT_TRUE(HandToOrdinaryUser(folder.path().string()));

    // The function returns the first thing that went wrong as text, and an empty string when every
    // step held.
    const OrdinaryUserRun run = RunAsOrdinaryUser(folder.path().string(), [&list]() -> std::string {
        list.Entries.ListNames[0] = "kept";
        if (list.Read() != ReadOutcome::Unreadable) {
            return "the file was not found unreadable";
        }
        if (list.Entries.ListNames[0] != "kept") {
            return "a failed reading changed the list";
        }
        if (list.Create()) {
            return "a fresh list was created over it";
        }
        // ShowFresh changes only memory and sets the place to 0, so the refusal of the rewrite
        // below has to come from the unreadable file and not from a missing place.
        list.ShowFresh();
        if (list.NewPos != 0 || list.Entries.ListNames[0] != "0") {
            return "no fresh list with the first place";
        }
        if (list.Rewrite("Cy", 50)) {
            return "the confirmed name was written over it";
        }
        return {};
    });
    if (!run.ran) {
        GTEST_SKIP() << "running as root without the right to become an ordinary user, so "
                        "file rights cannot be tried";
    }
    EXPECT_EQ(run.failure, "");
    // The rights are given back first, because ReadBytes returns an empty string for a file it
    // cannot open.
    ASSERT_EQ(::chmod(list.ListPath.c_str(), 0600), 0);
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), results);
}

TEST_F(WritingTest, AListIsCreatedOnlyWhereNoFileHasTheName) {
    Leaderboard list = ListAt(3);
    ASSERT_EQ(list.Read(), ReadOutcome::Missing);
    // Another copy of the game writes its list between this reading and the creation.
    TempFolder::WriteBytes(list.ListPath, "other,70\r\n");
    // Create must notice the file that appeared after the reading and leave it alone. The player
    // still gets a fresh list with the first place in memory, although nothing was saved.
    EXPECT_FALSE(list.Create());
    EXPECT_EQ(list.NewPos, 0);
    EXPECT_FALSE(list.Rewrite("Ann", 10)) << "a list never read is not written over";
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), "other,70\r\n");

    std::filesystem::remove(list.ListPath);
    EXPECT_TRUE(list.Rewrite("Ann", 10)) << "once the name is free again it is taken";
    EXPECT_EQ(TempFolder::ReadBytes(list.ListPath), "Ann,10\r\n" + TenLines("0,0").substr(5));
}

struct RightsCase {
    const char* why;
    mode_t rights;
};

void PrintTo(const RightsCase& c, std::ostream* out) {
    *out << c.why;
}

class RightsTest : public WritingTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(RightsTest, ARewriteKeepsTheRightsTheFileHad) {
    Leaderboard list = ListAt(1);
    ASSERT_TRUE(list.Create());
    // With 0444 an ordinary user cannot open the file for writing, so a rewrite that simply opened
    // it in place would fail.
    ASSERT_EQ(::chmod(list.ListPath.c_str(), GetParam().rights), 0);
    ASSERT_EQ(list.Read(), ReadOutcome::Read);
    ASSERT_TRUE(list.Rewrite("Ann", 10));
    struct stat status {};
    ASSERT_EQ(::stat(list.ListPath.c_str(), &status), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits. A mode passed
    // only at creation would be cut by the umask: 0664 under 022 becomes 0644.
    EXPECT_EQ(status.st_mode & 07777, GetParam().rights);
    EXPECT_EQ(ReadBack(list.ListPath).ListNames[0], "Ann");
}

INSTANTIATE_TEST_SUITE_P(Rights, RightsTest,
                         ::testing::Values(RightsCase{"read only for all", 0444},
                                           RightsCase{"private", 0600},
                                           RightsCase{"shared with the group", 0664},
                                           RightsCase{"read by the group only", 0640}),
                         NameByWhy());

struct LinkCase {
    const char* why;
    // Where tevo1.tmp leads, as written in the link: relative to the list's folder or not.
    std::string target;
    // A second link on the way to the file.
    bool throughTwoLinks;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.why;
}

class LinkTest : public WritingTest, public ::testing::WithParamInterface<LinkCase> {
  protected:
    std::filesystem::path FileBehind() const { return folder.path() / "saved" / "pond.txt"; }

    // Makes the folder "saved" but not pond.txt, so the link in the list's place dangles until the
    // test creates the list through it.
    Leaderboard LinkedList() {
        std::filesystem::create_directory(folder.path() / "saved");
        Leaderboard list = ListAt(1);
        std::string target = GetParam().target;
        // The temporary folder's name is not known when the cases are written, so a leading slash
        // only marks a full path, completed here. The slash has to go first: appending an absolute
        // path with the / operator would discard the folder in front of it.
        if (target.front() == '/') {
            target = (folder.path() / target.substr(1)).string();
        }
        // The chain becomes tevo1.tmp, then middle, then saved/pond.txt, with both links in the
        // list's own folder.
        if (GetParam().throughTwoLinks) {
            std::filesystem::create_symlink(target, folder.path() / "middle");
            target = "middle";
        }
        std::filesystem::create_symlink(target, list.ListPath);
        return list;
    }
};

TEST_P(LinkTest, AListReachedThroughALinkIsWrittenWhereTheLinkLeads) {
    Leaderboard list = LinkedList();
    ASSERT_EQ(list.Read(), ReadOutcome::Missing) << "the link leads nowhere yet";
    // Opening a dangling link with O_CREAT and O_EXCL fails because the name exists, so creation
    // has to work on the path the link leads to.
    ASSERT_TRUE(list.Create());
    EXPECT_EQ(TempFolder::ReadBytes(FileBehind()), TenLines("0,0"));

    ASSERT_EQ(list.Read(), ReadOutcome::Read);
    list.Rank(10);
    ASSERT_TRUE(list.Rewrite("Ann", 10));
    // Renaming a new file onto tevo1.tmp itself would replace the link and leave pond.txt with the
    // old list.
    EXPECT_TRUE(std::filesystem::is_symlink(list.ListPath));
    EXPECT_EQ(TempFolder::ReadBytes(FileBehind()), "Ann,10\r\n" + TenLines("0,0").substr(5));
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(folder.path() / "saved")) {
        ++files;
    }
    EXPECT_EQ(files, 1) << "nothing but the list beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(LinkCase{"a link relative to its folder", "saved/pond.txt", false},
                      LinkCase{"a link with a full path", "/saved/pond.txt", false},
                      LinkCase{"a link to a link", "saved/pond.txt", true}),
    NameByWhy());

TEST_F(WritingTest, ALinkThatLeadsInACircleIsNotWrittenOver) {
    Leaderboard list = ListAt(1);
    // The link names itself, so following it never reaches a file. That has to count as Unreadable
    // and not as Missing, or the list would be created over the link.
    std::filesystem::create_symlink("tevo1.tmp", list.ListPath);
    EXPECT_EQ(list.Read(), ReadOutcome::Unreadable);
    list.ShowFresh();
    EXPECT_FALSE(list.Rewrite("Ann", 10));
    EXPECT_TRUE(std::filesystem::is_symlink(list.ListPath));
}

// A writer killed part way leaves its temporary file; the next write of that list clears
// such files away, and leaves everything else, a live writer's file included.
TEST_F(WritingTest, TemporaryFilesLeftByAKilledWriterGoAtTheNextWrite) {
    // The names to clear are the list's file name, a dot and exactly six letters or digits; the
    // three cover mixed, capital and digit-only endings.
    const std::vector<std::string> debris{"tevo1.tmp.a1B2c3", "tevo1.tmp.ZZZZZZ",
                                          "tevo1.tmp.000000"};
    // Each name but the last breaks the pattern in some way: another list's number, five or seven
    // characters, a dash, a short ending, an X for the dot, or no likeness at all. The last one
    // fits and is spared only for its lock.
    const std::vector<std::string> others{
        "tevo2.tmp.a1B2c3", "tevo1.tmp.a1B2c",  "tevo1.tmp.a1B2c34", "tevo1.tmp.a1-2c3",
        "tevo1.tmp.bak",    "tevo1.tmpXa1B2c3", "notes.txt",         "tevo1.tmp.livel1"};
    for (const auto& name : debris) {
        TempFolder::WriteBytes(folder.path() / name, "half a list");
    }
    for (const auto& name : others) {
        TempFolder::WriteBytes(folder.path() / name, "not mine");
    }
    // Six characters fit the pattern here too, but this is a folder and must stay.
    std::filesystem::create_directory(folder.path() / "tevo1.tmp.dir123");
    // The lock a writer holds on its temporary file while it works.
    const int live = ::open((folder.path() / "tevo1.tmp.livel1").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    // A flock belongs to the open file description, so it also holds against another open of the
    // file in this same process. It must last until Create has returned, which is why the
    // descriptor is closed only afterwards.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    Leaderboard list = ListAt(1);
    ASSERT_EQ(list.Read(), ReadOutcome::Missing);
    ASSERT_TRUE(list.Create());
    ::close(live);

    for (const auto& name : debris) {
        EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
    }
    for (const auto& name : others) {
        // Comparing the contents also proves the file is still there, since ReadBytes gives an
        // empty string for a missing one.
        EXPECT_EQ(TempFolder::ReadBytes(folder.path() / name), "not mine") << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "tevo1.tmp.dir123"));
}

} // namespace
