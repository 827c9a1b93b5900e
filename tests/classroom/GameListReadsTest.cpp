// A record's games held in memory (a class's server's with this machine's games not yet sent)
// read exactly as the home record's file reads the same games: the report and the drill see a
// class's record as they see a home one.

#include "GameListReads.h"

#include "PracticeStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace pondwise {
namespace {

// The text keeps the order the rows came in, so a comparison fails on rows in another order too,
// and a failure prints the differing rows.
std::string Text(const std::vector<FactCounts>& counts) {
    std::ostringstream text;
    for (const auto& c : counts) {
        text << c.question << " " << c.met << "/" << c.missed << "/" << c.noMotherYet << "\n";
    }
    return text.str();
}

std::string Text(const std::vector<GameScore>& games) {
    std::ostringstream text;
    for (const auto& g : games) {
        text << g.gameId << "@" << g.startedAtMs << "=" << g.score << "\n";
    }
    return text.str();
}

// Taken by value because the rows are sorted here before printing. Two misses of one question in
// the same game tie, but they print the same line, so their order cannot matter.
std::string Text(std::vector<MissedFact> missed) {
    // Misses of one game come in no particular order from the file.
    std::sort(missed.begin(), missed.end(), [](const MissedFact& a, const MissedFact& b) {
        return std::tie(a.gamesAgo, a.question) < std::tie(b.gamesAgo, b.question);
    });
    std::ostringstream text;
    for (const auto& m : missed) {
        text << m.question << " " << m.gamesAgo << "\n";
    }
    return text.str();
}

std::string Text(const PlayTotals& t) {
    return std::to_string(t.games) + " games " + std::to_string(t.playedMs) + " ms " +
           std::to_string(t.factsMet) + " met";
}

std::string Text(const std::vector<FactMeetings>& facts) {
    std::ostringstream text;
    for (const auto& f : facts) {
        // One line per fact, such as "1+2: 1700000060000+ 1700000090000-", where plus is a meeting
        // that was found and minus one that was not.
        text << f.question << ":";
        for (const auto& m : f.oldestFirst) {
            text << " " << m.atMs << (m.found ? "+" : "-");
        }
        text << "\n";
    }
    return text.str();
}

// A template, so that one body reads both the const list and the non-const store.
template <typename Record> std::string Landings(Record& record) {
    std::ostringstream text;
    record.forEachLanding([&text](const StoredLanding& l) {
        text << l.gameId << " " << l.problemSet << " " << l.levelOffset << " " << l.landedAtMs
             << " " << l.question << "=" << l.answer << " " << static_cast<int>(l.outcome) << " "
             << l.child << "\n";
    });
    return text.str();
}

// The same games written to a home record and listed in memory, made from a seed: three
// children, every set, games cut short and games longer than a day, landings with and without a
// mother.
class SameGamesBothWays : public ::testing::TestWithParam<unsigned> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store_.open()) << store_.problem();
        // The ids must come out as 2 and 3, because the games below pick children 1 to 3 and the
        // test names those ids to the list.
        ASSERT_EQ(store_.addChild("Ann"), 2);
        ASSERT_EQ(store_.addChild("Bo\tB"), 3);
        // Seeded by the parameter alone, so a failing seed makes the same games when run again.
        std::mt19937 random(GetParam());
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        std::int64_t at = 1700000000000;
        for (int g = 0; g < 40; ++g) {
            OutboxGame game;
            game.id = "game-" + std::to_string(g);
            game.childId = pick(1, 3);
            game.problemSet = pick(1, 5);
            game.levelOffset = pick(0, 2);
            // One game in three starts 30 hours after the last event, the others 60 to 4000
            // seconds after it. Time only moves forward, so games are made in the order they start
            // and do not overlap.
            at += pick(1, 3) == 1 ? 30LL * 3600 * 1000 : pick(60, 4000) * 1000LL;
            game.startedAtMs = at;
            // Stays the end of a game that gets no landing and is not finished, which then lasts 0
            // ms.
            game.endedAtMs = at;
            const auto id = store_.addGame(game.problemSet, game.levelOffset, at, game.childId);
            ASSERT_TRUE(id);
            const int landings = pick(0, 12);
            for (int l = 0; l < landings; ++l) {
                // Now and then a landing more than a day after the game's start.
                at += pick(1, 20) == 1 ? 25LL * 3600 * 1000 : pick(2, 15) * 1000LL;
                std::array<LandedTadpole, 2> pair;
                for (auto& t : pair) {
                    const int a = pick(0, 4);
                    const int b = pick(0, 4);
                    t = LandedTadpole{std::to_string(a) + "+" + std::to_string(b),
                                      std::to_string(a + b), static_cast<FactOutcome>(pick(0, 2))};
                    // The number is the size before this landing is added: the first pair gets 0
                    // and 1, the second 2 and 3. Both landings of a pair share one time.
                    game.landings.push_back(OutboxLanding{static_cast<int>(game.landings.size()),
                                                          at, t.question, t.answer, t.outcome});
                }
                // Each pair replaces the score rather than adding to it, so it may fall; the store
                // is handed the same value.
                game.score = pick(0, 500);
                game.endedAtMs = at;
                ASSERT_TRUE(store_.addLanding(*id, pair, game.score, at));
            }
            // Three games in four are finished, even ones without landings, a second later and
            // with 10 points more.
            if (pick(0, 3) != 0) {
                at += 1000;
                game.finished = true;
                game.score += 10;
                game.endedAtMs = at;
                ASSERT_TRUE(store_.finishGame(*id, game.score, at));
            }
            games_.push_back(std::move(game));
        }
        end_ = at;
    }

    TempFolder folder_;
    // Declared after the folder because its path comes from there, and so destroyed before the
    // folder is.
    PracticeStore store_{folder_.path() / "practice.sqlite3"};
    std::vector<OutboxGame> games_;
    std::int64_t end_ = 0;
};

TEST_P(SameGamesBothWays, EveryReadAgrees) {
    const GameListReads list(games_, {{1, "小朋友"}, {2, "Ann"}, {3, "Bo\tB"}});
    // Child 9 has no games, so both records must also agree on empty reads.
    for (const std::int64_t child :
         {kEveryChild, std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{9}}) {
        SCOPED_TRACE("child " + std::to_string(child));
        EXPECT_EQ(list.gameCount(child), store_.gameCount(child));
        EXPECT_EQ(list.newestGameSet(child), store_.newestGameSet(child));
        for (int set = 1; set <= 5; ++set) {
            SCOPED_TRACE("set " + std::to_string(set));
            EXPECT_EQ(Text(list.factCounts(set, child)), Text(store_.factCounts(set, child)));
            // With 40 games over five sets, 30 usually asks for more games than a set has.
            for (const int count : {1, 3, 30}) {
                EXPECT_EQ(Text(list.lastGames(set, count, child)),
                          Text(store_.lastGames(set, count, child)));
                EXPECT_EQ(Text(list.missedFacts(set, count, child)),
                          Text(store_.missedFacts(set, count, child)));
            }
            if (child != kEveryChild) {
                EXPECT_EQ(Text(list.factMeetings(child, set)),
                          Text(store_.factMeetings(child, set)));
            }
        }
        const std::int64_t start = games_.front().startedAtMs;
        // The spans are everything, a middle part that ends 5 seconds before the last event, and
        // one that starts after it and holds no game.
        for (const auto& [since, until] :
             {std::pair{start, INT64_MAX}, std::pair{start + (end_ - start) / 3, end_ - 5000},
              std::pair{end_ + 1, INT64_MAX}}) {
            EXPECT_EQ(Text(list.totalsSince(since, until, child)),
                      Text(store_.totalsSince(since, until, child)));
        }
    }
    // Compared once, outside the loop, since this read takes neither child nor set.
    EXPECT_EQ(Landings(list), Landings(store_));
}

INSTANTIATE_TEST_SUITE_P(Seeds, SameGamesBothWays, ::testing::Values(1u, 2u, 3u, 4u));

} // namespace
} // namespace pondwise
