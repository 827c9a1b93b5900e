// The list of the class's children kept in the outbox's notes is read by every program that shares
// the outbox, older ones among them: its text must stay what it always was, and read back whole.
#include "ChildrenNote.h"

#include <gtest/gtest.h>

namespace pondwise {
namespace {

// Names with every character the note escapes, where it escapes them, and text it does not.
TEST(ChildrenNote, IsWrittenAsItAlwaysWasAndReadsBackWhole) {
    const std::vector<Child> children{
        {7, "小红", false},        {12, "Ann\tLee", false},
        {13, "two\nlines", false}, {-4, "back\\slash\\n", false},
        {99, "", false},
    };
    const std::string text = ChildrenNoteText(children);
    EXPECT_EQ(text, "7\t小红\n12\tAnn\\tLee\n13\ttwo\\nlines\n-4\tback\\\\slash\\\\n\n99\t\n");
    const std::vector<Child> read = ChildrenOfNote(text);
    ASSERT_EQ(read.size(), children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(read[i].id, children[i].id);
        EXPECT_EQ(read[i].name, children[i].name);
    }
}

// A note written by hand or cut short loses only the lines that cannot be read.
TEST(ChildrenNote, PassesOverLinesItCannotRead) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::int64_t, std::string>> children;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"no tab here\n3\tMia\n", {{3, "Mia"}}},
        {"x\tNot a number\n4\tLeo", {{4, "Leo"}}},
        // A backslash before any other letter stands for that letter; one at the end, for itself.
        {"5\ta\\qb\\\n", {{5, "aqb\\"}}},
        {"6\tfirst\ttab kept\n", {{6, "first\ttab kept"}}},
    };
    for (const Case& c : cases) {
        const std::vector<Child> read = ChildrenOfNote(c.text);
        ASSERT_EQ(read.size(), c.children.size()) << c.text;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].id, c.children[i].first) << c.text;
            EXPECT_EQ(read[i].name, c.children[i].second) << c.text;
        }
    }
}

} // namespace
} // namespace pondwise
