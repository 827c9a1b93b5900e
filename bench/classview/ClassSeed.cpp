// A class's games seeded on the private server of with_private_postgres.sh, as its superuser.

#include "ClassSeed.h"

#include "MenuChoices.h"
#include "PrivateServer.h"
#include "ProblemSets.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pqxx/pqxx>
#include <random>
#include <tuple>
#include <vector>

namespace pondwise {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Names as a class has them, some long, some not Latin.
const char* const kNames[] = {"王小明",      "李华",   "张伟", "刘洋", "陈静", "杨帆",  "赵雷",
                              "黄丽",        "周杰",   "吴芳", "Anna", "Ben",  "Chloé", "Dmitri",
                              "Emma-Louise", "徐子涵", "孙悦", "马超", "朱琳", "胡斌"};

// Gathers the question text of every item the parser hands to the callback, in the parser's order;
// repeated questions stay repeated and so are drawn more often.
std::vector<std::string> SetQuestions(int problemSet) {
    std::vector<std::string> questions;
    pondwise::ParseProblemSet(pondwise::ProblemSetTextOf(problemSet),
                              [&](const pondwise::ProblemItem& item) {
                                  questions.push_back(item.question);
                                  return true;
                              });
    return questions;
}

} // namespace

// The class as a school year leaves it: each child moves through the sets over the year, plays
// most days, and finds the mother more often as a fact comes back.
void SeedClass(int childCount, int gamesEach, int landingsEach, std::int64_t firstDayMs) {
    pqxx::connection admin("service=pondwise user=postgres");
    // The emptying and the refill share one transaction, so a failure before the commit leaves the
    // earlier class as it was.
    pqxx::work txn(admin);
    // CASCADE empties every table with a foreign key to children as well.
    txn.exec("TRUNCATE children CASCADE");
    std::vector<std::int64_t> children;
    for (int c = 0; c < childCount; ++c) {
        // The first 20 children take their names from kNames, the next is "Child 21". The ids are
        // read back because the server assigns them.
        children.push_back(txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id",
                                            c < static_cast<int>(std::size(kNames))
                                                ? std::string(kNames[c])
                                                : "Child " + std::to_string(c + 1))[0]
                               .as<std::int64_t>());
    }
    std::vector<std::vector<std::string>> sets;
    for (int set = 1; set <= pondwise::kProblemSetCount; ++set) {
        sets.push_back(SetQuestions(set));
    }
    // A fixed seed repeats the same draws on each run. Adding, removing or reordering a draw below
    // changes everything drawn after it.
    std::mt19937 random(20230901);
    std::uniform_real_distribution<> chance(0, 1);
    struct Game {
        std::string id;
        std::int64_t child;
        int set;
        std::int64_t startMs;
    };
    std::vector<Game> games;
    using Landing = std::tuple<std::string, int, std::int64_t, int, std::int64_t, std::string,
                               std::string, int>;
    // The tuple's fields stand in the order of the column list given to the landings stream, which
    // writes them by position.
    std::vector<Landing> landings;
    landings.reserve(static_cast<std::size_t>(childCount) * gamesEach * landingsEach);
    int number = 0;
    for (const std::int64_t child : children) {
        const double skill = 0.6 + 0.35 * chance(random);
        for (int g = 0; g < gamesEach; ++g) {
            // Through the sets over the year, now and then back to an earlier one.
            int set = 2 + g * 4 / gamesEach;
            if (chance(random) < 0.2) {
                set = 2 + static_cast<int>(random() % 4);
            }
            char id[40];
            // The counter runs on across children, so no two games share an id. The text is 36
            // characters and its end mark, within the 40.
            std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", ++number);
            // Spreads the games over 300 days: of 200 games, g = 1 falls on day 1, g = 2 on day 3
            // and g = 199 on day 298, each up to ten hours into its day.
            const std::int64_t start = firstDayMs + (g * 300 / gamesEach) * kDayMs +
                                       static_cast<std::int64_t>(random() % 36000000);
            games.push_back({id, child, set, start});
            const std::vector<std::string>& questions = sets[static_cast<std::size_t>(set - 1)];
            for (int seq = 0; seq < landingsEach; ++seq) {
                const double draw = chance(random);
                // A tenth of the landings get outcome 2; skill divides the rest. With skill 0.8,
                // draws from 0.1 up to 0.82 give 0 and those above give 1.
                const int outcome = draw < 0.1 ? 2 : draw < 0.1 + 0.9 * skill ? 0 : 1;
                // The remainder needs at least one question in each of the sets 2 to 5.
                const std::string& question = questions[random() % questions.size()];
                landings.emplace_back(id, seq, child, set, start + 3000LL * seq, question,
                                      pondwise::testing::AnswerOf(question), outcome);
            }
        }
    }
    {
        pqxx::stream_to out(txn, "games",
                            std::vector<std::string>{"id", "child_id", "problem_set",
                                                     "level_offset", "started_at_ms", "ended_at_ms",
                                                     "score", "finished"});
        for (const Game& game : games) {
            out << std::make_tuple(game.id, game.child, game.set, 0, game.startMs,
                                   game.startMs + landingsEach * 3000LL, 100, true);
        }
        out.complete();
    }
    {
        pqxx::stream_to out(txn, "landings",
                            std::vector<std::string>{"game_id", "seq", "child_id", "problem_set",
                                                     "landed_at_ms", "question", "answer",
                                                     "outcome"});
        for (const auto& row : landings) {
            out << row;
        }
        out.complete();
    }
    txn.commit();
    // VACUUM cannot run inside a transaction block, so it waits for the commit and goes through a
    // nontransaction. It also gives the planner fresh statistics on the new rows.
    pqxx::nontransaction(admin).exec("VACUUM ANALYZE");
}

} // namespace pondwise
