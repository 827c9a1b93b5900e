// Records the golden traces of today's game into the folder given: seeded bots play the corpus
// (CorpusRecipes) on today's rules, each game is played again from its script to check that the
// trace comes out the same, and a summary tells which problem sets, levels and waits the
// player's actions reached. Run it only when a change to the game is intended:
//
//   cmake --build build/dev --target rerecord_golden_traces
//
// which builds this program and runs it on tests/game/golden. Then look at what changed (zcat
// the old and new files and diff them) before committing them with the change.
//
// A new recording plays new games. When a change alters only a few of the recorded games,
//
//   record_golden_traces --again tests/game/golden
//
// plays each recorded game's own script again and writes the trace anew only for the games
// that come out otherwise, telling which; every other game stays as it was recorded.
#include "GoldenFiles.h"
#include "PauseCoverage.h"
#include "RecordingBot.h"
#include "ScreenLines.h"
#include "TodaysRules.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>

using namespace pondwise::testing;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

struct Summary {
    int games = 0;
    long lines = 0;
    std::map<std::pair<int, int>, int> startsBySetAndOffset;
    std::array<std::array<int, kMoveKinds>, kPauseKinds> actions{};
    int disagreements = 0;

    void add(const std::vector<std::string>& trace, const std::vector<PauseKind>& seen) {
        ++games;
        lines += static_cast<long>(trace.size());
        for (const auto& line : trace) {
            int set = 0;
            int offset = 0;
            const auto at = line.find(" record start ");
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, " record start set=%d offset=%d", &set, &offset) ==
                    2) {
                ++startsBySetAndOffset[{set, offset}];
            }
        }
        const auto placed = PlaceActions(trace);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            ++actions[static_cast<std::size_t>(placed[i].pause)]
                     [static_cast<std::size_t>(placed[i].action.move)];
            if (placed[i].pause != seen.at(i)) {
                if (++disagreements <= 10) {
                    std::printf("game %d: the action at %lld was inside %s, the trace tells %s\n",
                                games - 1, static_cast<long long>(placed[i].action.at),
                                PauseName(seen[i]).c_str(), PauseName(placed[i].pause).c_str());
                }
            }
        }
    }

    void print() const {
        std::printf("%d games, %ld trace lines\n\ngames started, by problem set and level "
                    "offset:\n",
                    games, lines);
        for (const auto& [key, count] : startsBySetAndOffset) {
            std::printf("  set %d, offset %4d: %d\n", key.first, key.second, count);
        }
        std::printf("\nactions by where they were made:\n  %-12s", "");
        for (int move = 0; move < kMoveKinds; ++move) {
            std::printf("%7s", MoveName(static_cast<Move>(move)).c_str());
        }
        std::printf("\n");
        for (int kind = 0; kind < kPauseKinds; ++kind) {
            std::printf("  %-12s", PauseName(static_cast<PauseKind>(kind)).c_str());
            for (int move = 0; move < kMoveKinds; ++move) {
                std::printf(
                    "%7d", actions[static_cast<std::size_t>(kind)][static_cast<std::size_t>(move)]);
            }
            std::printf("\n");
        }
        std::printf("\nplaces the trace tells otherwise than the rules' own waits: %d\n",
                    disagreements);
    }
};

// Each recorded game's script played again; only the games that come out otherwise are
// written anew.
int PlayRecordedScriptsAgain(const std::string& folder) {
    int changed = 0;
    for (const std::string& name : GoldenFileNames()) {
        const std::string path = folder + "/" + name;
        std::string text;
        bool fileChanged = false;
        for (const RecordedGame& game : SplitGames(ReadCompressedText(path))) {
            const std::vector<std::string> now = Replay(game.script);
            const std::vector<std::string> shown = WithoutRetiredElements(game.lines);
            if (now == shown) {
                text += Joined(game.lines);
                continue;
            }
            std::size_t at = 0;
            while (at < now.size() && at < shown.size() && now[at] == shown[at]) {
                ++at;
            }
            std::printf("%s, game %d: from line %zu on\n", name.c_str(), game.script.id, at + 1);
            fileChanged = true;
            ++changed;
            text += Joined(now);
        }
        if (fileChanged) {
            WriteCompressedText(path, text);
        }
    }
    std::printf("%d games written anew\n", changed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--again") {
        return PlayRecordedScriptsAgain(argv[2]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--again] FOLDER (tests/game/golden)\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::map<int, std::string> textBySet;
    Summary summary;
    for (const Recipe& recipe : CorpusRecipes()) {
        const Recording recording = RecordGame(recipe);
        const std::string text = Joined(recording.lines);
        const auto games = SplitGames(text);
        if (games.size() != 1 || Replay(games[0].script) != recording.lines) {
            std::fprintf(stderr, "game %d does not come out the same when played again\n",
                         recipe.id);
            return 1;
        }
        summary.add(recording.lines, recording.seenInside);
        textBySet[recipe.problemSet] += text;
    }
    const auto names = GoldenFileNames();
    for (const auto& [set, text] : textBySet) {
        const std::string path = folder + "/" + names.at(static_cast<std::size_t>(set - 1));
        WriteCompressedText(path, text);
        std::printf("%s: %zu bytes of trace\n", path.c_str(), text.size());
    }
    summary.print();
    return summary.disagreements == 0 ? 0 : 1;
}
