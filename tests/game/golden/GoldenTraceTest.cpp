// Today's game, recorded by seeded bots and committed: each game's script is played again on the
// rules as they are now, and what is seen, heard, timed and handed on must come out line for line
// the same. A change that alters a trace is a change to the game: re-record only when it is
// intended (see RecordGoldenTraces.cpp).
#include "GoldenFiles.h"
#include "PauseCoverage.h"
#include "ScreenLines.h"
#include "Script.h"
#include "TodaysRules.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace pondwise::testing {
namespace {

std::string GoldenPath(const std::string& name) {
    return std::string(PONDWISE_GOLDEN_DIR) + "/" + name;
}

// Empty when both are the same; else where they part, with the lines before it.
std::string FirstDifference(const std::vector<std::string>& recorded,
                            const std::vector<std::string>& replayed) {
    const std::size_t common = std::min(recorded.size(), replayed.size());
    std::size_t at = 0;
    while (at < common && recorded[at] == replayed[at]) {
        ++at;
    }
    if (at == common && recorded.size() == replayed.size()) {
        return {};
    }
    constexpr std::size_t kContext = 8;
    constexpr std::size_t kAfter = 3;
    std::ostringstream text;
    text << "line " << at + 1 << " differs; the lines before it:\n";
    for (std::size_t i = at > kContext ? at - kContext : 0; i < at; ++i) {
        text << "    " << recorded[i] << "\n";
    }
    const auto tell = [&](const char* who, const std::vector<std::string>& lines) {
        text << who << "\n";
        for (std::size_t i = at; i < std::min(lines.size(), at + kAfter); ++i) {
            text << "    " << lines[i] << "\n";
        }
        if (at >= lines.size()) {
            text << "    (nothing more)\n";
        }
    };
    tell("recorded:", recorded);
    tell("played now:", replayed);
    return text.str();
}

class GoldenTrace : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTrace, EveryGameComesOutAsRecorded) {
    const auto games = SplitGames(ReadCompressedText(GoldenPath(GetParam())));
    ASSERT_FALSE(games.empty()) << GetParam() << " holds no game";
    int differing = 0;
    for (const RecordedGame& game : games) {
        const std::string difference =
            FirstDifference(WithoutRetiredElements(game.lines), Replay(game.script));
        if (difference.empty()) {
            continue;
        }
        ADD_FAILURE() << GetParam() << ", game " << game.script.id << ": " << difference;
        // A fault usually shows in every game; the first few tell enough.
        if (++differing == 3) {
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, GoldenTrace, ::testing::ValuesIn(GoldenFileNames()),
                         [](const auto& file) {
                             std::string name = file.param.substr(0, file.param.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The traces are the game as it was recorded and reviewed. A new recording, or a game written
// anew by `record_golden_traces --again`, must show in the change that makes it: the new hash
// goes here with it, never in quietly.
TEST(GoldenCorpus, IsTheRecordingThatWasReviewed) {
    const std::map<std::string, std::string> pinned{
        {"games-set1.txt.gz", "efba53e6e8b9407e5869f0f8f007f2b595df0501e18a8139bc21a74bbc57242b"},
        {"games-set2.txt.gz", "12bb78b5ae0743bfd4158f1c55c3703974e77f8b896ccde0814d80b6ecb949bb"},
        {"games-set3.txt.gz", "05722b97c126af49299932c2c4f910448b090d2962f5dea66ff87fe2a116f733"},
        {"games-set4.txt.gz", "23e2bbdbc455e96a76e87577822ab049289a7c1aec15276b4c802afebdeb9e4f"},
        {"games-set5.txt.gz", "7a649c68db7d9063ed9d57dcaa7dd43729c757b35258805499b43fa150edd56d"},
    };
    for (const auto& name : GoldenFileNames()) {
        // The text, not the compressed bytes: another zlib may pack the same games otherwise.
        const std::string text = ReadCompressedText(GoldenPath(name));
        const QByteArray hash = QCryptographicHash::hash(
            QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
            QCryptographicHash::Sha256);
        ASSERT_TRUE(pinned.contains(name)) << name;
        EXPECT_EQ(hash.toHex().toStdString(), pinned.at(name))
            << name << " is not the recording that was reviewed";
    }
}

// The corpus is worth replaying only if its games reach what the rules do: every problem set at
// every level, and every kind of action inside every kind of wait.
TEST(GoldenCorpus, ReachesEverySetAndLevelAndEveryActionInsideEveryWait) {
    int games = 0;
    std::map<std::pair<int, int>, int> started;
    std::array<std::array<int, kMoveKinds>, kPauseKinds> inside{};
    for (const auto& name : GoldenFileNames()) {
        for (const RecordedGame& game : SplitGames(ReadCompressedText(GoldenPath(name)))) {
            ++games;
            for (const auto& line : game.lines) {
                int set = 0;
                int offset = 0;
                const auto at = line.find(" record start ");
                if (at != std::string::npos &&
                    std::sscanf(line.c_str() + at, " record start set=%d offset=%d", &set,
                                &offset) == 2) {
                    ++started[{set, offset}];
                }
            }
            for (const PlacedAction& placed : PlaceActions(game.lines)) {
                ++inside[static_cast<std::size_t>(placed.pause)]
                        [static_cast<std::size_t>(placed.action.move)];
            }
        }
    }
    EXPECT_GE(games, 300);
    for (int set = 1; set <= 5; ++set) {
        for (const int offset : {0, 3000, 6000}) {
            EXPECT_GT((started[{set, offset}]), 0)
                << "no game of set " << set << " at level offset " << offset;
        }
    }
    for (const PauseKind kind :
         {PauseKind::Meeting, PauseKind::Cascade, PauseKind::Reward, PauseKind::Sweep}) {
        for (int move = 0; move < kMoveKinds; ++move) {
            EXPECT_GT(inside[static_cast<std::size_t>(kind)][static_cast<std::size_t>(move)], 0)
                << "no " << MoveName(static_cast<Move>(move)) << " inside a " << PauseName(kind);
        }
    }
}

} // namespace
} // namespace pondwise::testing
