// A class's database on a private server (with_private_postgres.sh): what a pupil's and a
// teacher's login may do there, what the tables refuse whoever writes, how the server lets
// clients in, and that the schema file applies only to an empty database.

#include "ConnectionFailure.h"
#include "LandingObserver.h"
#include "MenuChoices.h"
#include "PrivateServer.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iomanip>
#include <memory>
#include <pqxx/pqxx>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pondwise {
namespace {

using testing::FileText;

// The build passes the path in as a macro. SchemaText reads the file anew on each call, so every
// Apply sends the file as it stands on disk.
constexpr const char* kSchemaFile = PONDWISE_SERVER_SCHEMA;
// Insufficient privilege.
constexpr const char* kRefused = "42501";

// What every row finds on the server: one child with one finished game of two landings,
// committed once for the whole suite; every row rolls back what it does.
constexpr const char* kSeedChild = "'Seed child'";
// The quotes are part of the value, here and in the other two constants, because they are spliced
// into SQL as they are. Adding quotes at a place of use would break the statement.
constexpr const char* kSeedGame = "'5eed0000-0000-4000-8000-000000000001'";
// No test commits a game under this id, so each row that sends it finds it free.
constexpr const char* kNewGame = "'0e110000-0000-4000-8000-000000000002'";

// The child is named by a subquery, because the server hands out its number when the child is
// inserted by name. The parentheses let the text stand wherever a single value may, in a VALUES
// list as well as in an argument of jsonb_build_object.
std::string SeedChildId() {
    return std::string("(SELECT id FROM children WHERE name = ") + kSeedChild + ")";
}

// `id` and `child` are SQL text and go in unquoted: a quoted literal, a number such as 0, or a
// subquery. The times are fixed at 90 seconds apart and the score at 40. SeedGame and
// kSeedGameAsItWas repeat these values, so a change here must be made there too.
std::string GameInsert(const std::string& id, const std::string& child, int problemSet) {
    return "INSERT INTO games (id, child_id, problem_set, level_offset, started_at_ms, "
           "ended_at_ms, score, finished) VALUES (" +
           id + ", " + child + ", " + std::to_string(problemSet) +
           ", 0, 1700000000000, 1700000090000, 40, true)";
}

// The landing falls 10 seconds after the start that GameInsert writes, and its fact is 3+4=7
// whatever the set. Child and set are given again, although the game has them, so that
// RefusedWrites can make a landing that disagrees with its game.
std::string LandingInsert(const std::string& game, int seq, const std::string& child,
                          int problemSet, int outcome) {
    return "INSERT INTO landings (game_id, seq, child_id, problem_set, landed_at_ms, question, "
           "answer, outcome) VALUES (" +
           game + ", " + std::to_string(seq) + ", " + child + ", " + std::to_string(problemSet) +
           ", 1700000010000, '3+4', '7', " + std::to_string(outcome) + ")";
}

// Three statements in one string, the game first because its landings refer to it. The outcomes
// are 0 and 1, so their sum is 1, which is what kSeedGameAsItWas looks for. If one statement
// fails, the ones after it are not run.
std::string WholeGame(const std::string& id) {
    return GameInsert(id, SeedChildId(), 2) + "; " + LandingInsert(id, 0, SeedChildId(), 2, 0) +
           "; " + LandingInsert(id, 1, SeedChildId(), 2, 1);
}

// libpqxx 6 throws its own class for the errors it knows, and leaves their code out of it.
std::string SqlState(const pqxx::sql_error& e) {
    // The code the exception carries comes first, and the casts below serve an exception that came
    // without one. A code with no cast here, such as the 22P02 that one door row expects, can be
    // matched by this branch alone.
    if (!e.sqlstate().empty()) {
        return e.sqlstate();
    }
    if (dynamic_cast<const pqxx::insufficient_privilege*>(&e) != nullptr) {
        return "42501";
    }
    if (dynamic_cast<const pqxx::unique_violation*>(&e) != nullptr) {
        return "23505";
    }
    if (dynamic_cast<const pqxx::foreign_key_violation*>(&e) != nullptr) {
        return "23503";
    }
    if (dynamic_cast<const pqxx::check_violation*>(&e) != nullptr) {
        return "23514";
    }
    // This equals no code that a row expects, so the comparison fails and the test prints the
    // server's own message.
    return "unknown";
}

// Asks within the caller's transaction, so it sees what that transaction has written and not
// committed. One row with one column is required: a question that finds no row, such as the score
// of a deleted game, counts as a no.
bool Answers(pqxx::transaction_base& txn, const std::string& question) {
    const pqxx::result answer = txn.exec(question);
    return answer.size() == 1 && answer.columns() == 1 && answer[0][0].as<bool>();
}

// Every connection goes through the service file the script wrote; `options` add to or
// override what the service says.
std::unique_ptr<pqxx::connection> Connect(const std::string& options) {
    return std::make_unique<pqxx::connection>(options);
}

// This names no user, so the service's own login is used. LoginTo and the upgrade test append
// their user, database and password to this text.
constexpr const char* kAsPupil = "service=pondwise";
constexpr const char* kAsTeacher = "service=pondwise user=test_teacher";
// A superuser passes over every check of rights, so what still refuses it is a constraint of the
// tables or an error raised by the schema file.
constexpr const char* kAsSuperuser = "service=pondwise user=postgres";

// FAIL returns from this function alone, and it needs a function that returns void. Called from
// SetUp, the fatal failure it records makes GoogleTest skip the test's body.
void RequirePrivateServer() {
    if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
        FAIL() << "run these tests through tests/classroom/with_private_postgres.sh";
    }
}

// Holds the seed rows that the suites built on it share. They have to be committed, because each
// test opens connections of its own under other logins. The tests in turn commit nothing, so each
// finds the same child, game and two landings. GoogleTest runs the set-up and tear-down once for
// each suite that derives from this class, so the seed is made and removed several times in a run.
class ClassDatabase : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Without the server there is nothing to seed. The report is left to SetUp, which fails
        // every test with the advice to use the script.
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            return;
        }
        auto admin = Connect(kAsSuperuser);
        pqxx::work txn(*admin);
        // The child goes in before the game, because WholeGame looks its number up by name.
        txn.exec(std::string("INSERT INTO children (name) VALUES (") + kSeedChild + ")");
        txn.exec(WholeGame(kSeedGame));
        // Without the commit the transaction would be rolled back when `txn` goes, and no other
        // connection would see the seed.
        txn.commit();
    }

    static void TearDownTestSuite() {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            return;
        }
        auto admin = Connect(kAsSuperuser);
        pqxx::work txn(*admin);
        // Deleting the child takes its game and landings along, which kDeleteChild checks as well.
        // The next suite can then insert the same game id again without meeting a duplicate key.
        txn.exec(std::string("DELETE FROM children WHERE name = ") + kSeedChild);
        txn.commit();
    }

    void SetUp() override { RequirePrivateServer(); }
};

enum class Role { Pupil, Teacher };

struct Statement {
    // Becomes part of the test's name, so it must be unique among the rows and hold nothing but
    // letters, digits and underscores.
    std::string name;
    std::string sql;
    // A question that answers true once the statement has done what it says; empty when the
    // statement is itself such a question.
    std::string done;
};

// One statement tried by one login. RightsRows makes two of these from each line of its table.
struct RightsRow {
    Role role;
    Statement statement;
    // The SQLSTATE the server refuses the statement with; empty when it is allowed.
    std::string refusal;
};

// Milliseconds since 1970 on the server's clock, `offsetMs` from now.
std::string ServerMs(std::int64_t offsetMs) {
    // The offset stands in parentheses so that a negative one still reads as an addition: -60000
    // gives "+ (-60000)". In PostgreSQL now() is the start of the transaction, so all the times in
    // one game are counted from the same instant and keep their distances exactly.
    return "((extract(epoch FROM now()) * 1000)::bigint + (" + std::to_string(offsetMs) + "))";
}

constexpr std::int64_t kMinuteMs = 60000;
constexpr std::int64_t kDayMs = 86400000;
// 365 days make 31536000000 ms, more than 32 bits can hold. The product is worked out in 64 bits
// because kDayMs already has that type.
constexpr std::int64_t kYearMs = 365 * kDayMs;

// A game as a classroom's login hands it to the server's door; every value is SQL.
struct DoorLanding {
    // The one value held as a number here, because the tests compute it. GameJson turns it into
    // text.
    int seq;
    std::string at;
    std::string question;
    std::string answer;
    std::string outcome = "0";
};

// The defaults make a game the server accepts, so a row changes just what it is about. It starts
// ten minutes ago and ends one minute ago, with landings nine and eight minutes ago. The values
// are text so that a row can also put in something of the wrong kind, such as 'lots' for the
// score.
struct DoorGame {
    std::string id = kNewGame;
    std::string child = SeedChildId();
    std::string problemSet = "2";
    std::string startedAt = ServerMs(-10 * kMinuteMs);
    std::string endedAt = ServerMs(-kMinuteMs);
    std::string score = "40";
    std::string finished = "true";
    // The numbers run from 0 without a gap, as the server demands. The first landing takes the
    // default outcome 0 and the second has 1.
    std::vector<DoorLanding> landings{{0, ServerMs(-9 * kMinuteMs), "'3+4'", "'7'"},
                                      {1, ServerMs(-8 * kMinuteMs), "'2+2'", "'4'", "1"}};
};

// Gives an SQL expression that builds the JSON on the server, not the JSON itself. That way a
// child's subquery or a time from ServerMs is worked out there before it goes into the object. A
// score of 40 becomes the number 40, while 'lots' with its quotes becomes a string.
std::string GameJson(const DoorGame& game) {
    std::string landings = "jsonb_build_array(";
    for (std::size_t i = 0; i < game.landings.size(); ++i) {
        const DoorLanding& l = game.landings[i];
        // The comma goes before every landing but the first, so a game without landings gives
        // jsonb_build_array(), which is an empty array. The bracket opened above is closed by the
        // first of the two at the very end of the returned text.
        landings += (i == 0 ? "" : ", ") + std::string("jsonb_build_object('seq', ") +
                    std::to_string(l.seq) + ", 'landed_at_ms', " + l.at + ", 'question', " +
                    l.question + ", 'answer', " + l.answer + ", 'outcome', " + l.outcome + ")";
    }
    return "jsonb_build_object('id', " + game.id + ", 'child_id', " + game.child +
           ", 'problem_set', " + game.problemSet + ", 'level_offset', 0, 'started_at_ms', " +
           game.startedAt + ", 'ended_at_ms', " + game.endedAt + ", 'score', " + game.score +
           ", 'finished', " + game.finished + ", 'landings', " + landings + "))";
}

// The server's function answers true when it has stored the game and false when it already held
// the very same one, so the text can be handed to Answers as a question. A refusal comes as an SQL
// error, not as false.
std::string SendThroughTheDoor(const DoorGame& game) {
    return "SELECT pondwise_send_game(" + GameJson(game) + ")";
}

// The seed game as the server holds it.
DoorGame SeedGame() {
    DoorGame seed;
    // Set 2, the score of 40 and the finished flag come from DoorGame's defaults, which agree with
    // GameInsert. The times and landings must be spelled out, because the defaults count from now.
    // Were any value to differ from the stored one, sending the game again would be refused with
    // 23505 and not be answered with false.
    seed.id = kSeedGame;
    seed.startedAt = "1700000000000";
    seed.endedAt = "1700000090000";
    seed.landings = {{0, "1700000010000", "'3+4'", "'7'", "0"},
                     {1, "1700000010000", "'3+4'", "'7'", "1"}};
    return seed;
}

// Constants at namespace scope in one file are initialised from top to bottom, so this one must
// stay above the statements that copy it.
const std::string kNewGameWhole =
    std::string("SELECT count(*) = 2 FROM landings WHERE game_id = ") + kNewGame;
// Tells the seed game apart from each of its altered copies: a landing more or less changes the
// count of 2, a changed outcome changes the sum 0 + 1 = 1, and another score is not 40. The Rights
// test compares with this very text, because it is the one question that must answer true after a
// refusal.
const std::string kSeedGameAsItWas =
    std::string("SELECT count(*) = 2 AND sum(outcome) = 1 FROM landings WHERE game_id = ") +
    kSeedGame + " AND (SELECT score = 40 FROM games WHERE id = " + kSeedGame + ")";

// Asks for exactly one, so that a seed child left over from a broken run shows up as a failure
// too.
const Statement kReadChildren{
    "ReadChildren", std::string("SELECT count(*) = 1 FROM children WHERE name = ") + kSeedChild,
    ""};
const Statement kReadGames{
    "ReadGames", std::string("SELECT count(*) = 1 FROM games WHERE id = ") + kSeedGame, ""};
const Statement kReadLandings{
    "ReadLandings", std::string("SELECT count(*) = 2 FROM landings WHERE game_id = ") + kSeedGame,
    ""};
// The version is written out here, in the Applications and TwoClasses tests and in the upgrade
// test. A new schema version has to change them all.
const Statement kReadSchemaVersion{"ReadSchemaVersion", "SELECT version = 2 FROM pondwise_schema",
                                   ""};
const Statement kInsertWholeGame{"InsertAGameWithItsLandings", WholeGame(kNewGame), kNewGameWhole};
const Statement kInsertGame{"InsertAGame", GameInsert(kNewGame, SeedChildId(), 2),
                            std::string("SELECT EXISTS (SELECT FROM games WHERE id = ") + kNewGame +
                                ")"};
// Number 2 follows the seed's 0 and 1, and the rest fits the game. The landing is in order for the
// tables, which leaves the login's missing right as the reason for a refusal.
const Statement kInsertLandingOfAStoredGame{
    "InsertALandingOfAStoredGame", LandingInsert(kSeedGame, 2, SeedChildId(), 2, 0),
    std::string("SELECT count(*) = 3 FROM landings WHERE game_id = ") + kSeedGame};
// The seed's outcomes add up to 1, so a sum of 0 shows that the update took hold.
const Statement kUpdateLanding{
    "UpdateALanding", std::string("UPDATE landings SET outcome = 0 WHERE game_id = ") + kSeedGame,
    std::string("SELECT sum(outcome) = 0 FROM landings WHERE game_id = ") + kSeedGame};
const Statement kUpdateGame{"UpdateAGame",
                            std::string("UPDATE games SET score = 0 WHERE id = ") + kSeedGame,
                            std::string("SELECT score = 0 FROM games WHERE id = ") + kSeedGame};
const Statement kDeleteGame{"DeleteAGame", std::string("DELETE FROM games WHERE id = ") + kSeedGame,
                            std::string("SELECT NOT EXISTS (SELECT FROM games WHERE id = ") +
                                kSeedGame + ")"};
const Statement kDeleteLandings{
    "DeleteLandings", std::string("DELETE FROM landings WHERE game_id = ") + kSeedGame,
    std::string("SELECT NOT EXISTS (SELECT FROM landings WHERE game_id = ") + kSeedGame + ")"};
const Statement kTruncate{"TruncateGamesAndLandings", "TRUNCATE games, landings",
                          "SELECT NOT EXISTS (SELECT FROM games)"};
const Statement kAddFact{"AddAFact", "INSERT INTO facts VALUES (2, '999+1', 'banana')",
                         "SELECT EXISTS (SELECT FROM facts WHERE question = '999+1')"};
const Statement kRenameChild{
    "RenameAChild", std::string("UPDATE children SET name = 'Renamed' WHERE name = ") + kSeedChild,
    "SELECT EXISTS (SELECT FROM children WHERE name = 'Renamed')"};
// Together with kRenameChild this shows how far the teacher's right to change a child goes: the
// name may be changed, the day it was added may not.
const Statement kBackdateChild{
    "BackdateAChild",
    std::string("UPDATE children SET added_at = '2000-01-01' WHERE name = ") + kSeedChild,
    "SELECT EXISTS (SELECT FROM children WHERE added_at = '2000-01-01')"};
const Statement kAddChild{"AddAChild", "INSERT INTO children (name) VALUES ('New child')",
                          "SELECT EXISTS (SELECT FROM children WHERE name = 'New child')"};
// The teacher may add a child by name, as kAddChild does, but not choose its number.
const Statement kAddNumberedChild{"AddAChildWithItsOwnNumber",
                                  "INSERT INTO children (id, name) VALUES (900, 'Numbered')",
                                  "SELECT EXISTS (SELECT FROM children WHERE id = 900)"};
// Its games and landings must go with it, although neither role may delete those itself.
const Statement kDeleteChild{
    "DeleteAChild", std::string("DELETE FROM children WHERE name = ") + kSeedChild,
    std::string("SELECT NOT EXISTS (SELECT FROM children WHERE name = ") + kSeedChild +
        ") AND NOT EXISTS (SELECT FROM games WHERE id = " + kSeedGame +
        ") AND NOT EXISTS (SELECT FROM landings WHERE game_id = " + kSeedGame + ")"};
// A number drawn from a sequence is not given back by a rollback, so the children's numbers have
// gaps after this row. The tests therefore find children by name and do not count on particular
// numbers being handed out.
const Statement kDrawChildNumber{"DrawAChildNumber", "SELECT nextval('children_id_seq') > 0", ""};
const Statement kChangeSchemaVersion{"ChangeTheSchemaVersion",
                                     "UPDATE pondwise_schema SET version = 3",
                                     "SELECT version = 3 FROM pondwise_schema"};
const Statement kCreateTable{"CreateATable", "CREATE TABLE public.notes (line text)",
                             "SELECT to_regclass('public.notes') IS NOT NULL"};
const Statement kCreateTempTable{"CreateATemporaryTable", "CREATE TEMP TABLE notes (line text)",
                                 "SELECT to_regclass('pg_temp.notes') IS NOT NULL"};
// Both logins may call pondwise_send_game, yet neither may call this function directly. It is
// given the stored game, so its argument is in order and the refusal can be put down to the right
// alone.
const Statement kCallTheDoorsHelper{"CallTheDoorsHelper",
                                    "SELECT pondwise_same_game(" + GameJson(SeedGame()) + ")", ""};

// A game through the door, changed by `change` from one the rules make.
template <typename Change>
Statement Door(const std::string& name, Change change, std::string done = kNewGameWhole) {
    // `change` starts from a fresh game that the server would take. A row that is to be accepted
    // with another number of landings than two must pass its own `done`, because the default
    // question asks for two.
    DoorGame game;
    change(game);
    return {name, SendThroughTheDoor(game), std::move(done)};
}

// Each line of the table gives a statement with the pupil's expected code and the teacher's, and
// the end of the function splits it into one row for each role. Side by side, the codes show where
// the two logins differ: renaming, adding and deleting a child, and drawing a child's number.
std::vector<RightsRow> RightsRows() {
    constexpr const char* kAllowed = "";
    constexpr const char* kNoRight = "42501";
    constexpr const char* kInsane = "23514";
    constexpr const char* kTaken = "23505";
    struct Rights {
        Statement statement;
        std::string pupil;
        std::string teacher;
    };
    // For the statements that end the same way for both roles, so that the lines written out with
    // two codes stand out as the differences.
    const auto same = [](const Statement& statement, const char* both) {
        return Rights{statement, both, both};
    };
    std::vector<Rights> table{
        same(kReadChildren, kAllowed),
        same(kReadGames, kAllowed),
        same(kReadLandings, kAllowed),
        same(kReadSchemaVersion, kAllowed),
        // The tables themselves are written by nobody but their owner.
        same(kInsertWholeGame, kNoRight),
        same(kInsertGame, kNoRight),
        same(kInsertLandingOfAStoredGame, kNoRight),
        same(kUpdateLanding, kNoRight),
        same(kUpdateGame, kNoRight),
        same(kDeleteGame, kNoRight),
        same(kDeleteLandings, kNoRight),
        same(kTruncate, kNoRight),
        same(kAddFact, kNoRight),
        same(kCallTheDoorsHelper, kNoRight),
        {kRenameChild, kNoRight, kAllowed},
        same(kBackdateChild, kNoRight),
        {kAddChild, kNoRight, kAllowed},
        same(kAddNumberedChild, kNoRight),
        {kDeleteChild, kNoRight, kAllowed},
        {kDrawChildNumber, kNoRight, kAllowed},
        same(kChangeSchemaVersion, kNoRight),
        same(kCreateTable, kNoRight),
        same(kCreateTempTable, kNoRight),
        // The door: a whole game as the rules make it goes in; sent again it changes nothing.
        same(Door("SendAWholeGame", [](DoorGame&) {}), kAllowed),
        same(Door(
                 "SendAGameCutShortBeforeItsFirstLanding",
                 [](DoorGame& g) {
                     // All three changes are needed together. Without landings, a finished game is
                     // refused, and so is a score of 40, as two rows further down show. The
                     // question asks for the game itself, since there are no landings to count.
                     g.finished = "false";
                     g.score = "0";
                     g.landings.clear();
                 },
                 std::string("SELECT EXISTS (SELECT FROM games WHERE id = ") + kNewGame + ")"),
             kAllowed),
        same(Door("SendTheMostTwoLandingsCanScore", [](DoorGame& g) { g.score = "44400"; }),
             kAllowed),
        same({"SendTheStoredGameAgain",
              "SELECT NOT pondwise_send_game(" + GameJson(SeedGame()) + ")", ""},
             kAllowed),
        // A game already on the server gains, loses and changes no landing.
        same({"SendTheStoredGameWithALandingMore",
              [] {
                  // The added landing has the next free number and falls inside the game's time,
                  // 10 seconds after the other two. The expected code is therefore that of a game
                  // already taken, 23505, and not that of a value out of range.
                  DoorGame g = SeedGame();
                  g.landings.push_back({2, "1700000020000", "'1+1'", "'2'"});
                  return SendThroughTheDoor(g);
              }(),
              kSeedGameAsItWas},
             kTaken),
        same({"SendTheStoredGameWithALandingLess",
              [] {
                  // Drops the landing with outcome 1. Had the server replaced its copy, the count
                  // would be 1 and the sum 0.
                  DoorGame g = SeedGame();
                  g.landings.pop_back();
                  return SendThroughTheDoor(g);
              }(),
              kSeedGameAsItWas},
             kTaken),
        same({"SendTheStoredGameWithALandingChanged",
              [] {
                  // The count stays at two, so it is the sum of the outcomes, 0 where it was 1,
                  // that would give a change away.
                  DoorGame g = SeedGame();
                  g.landings[1].outcome = "0";
                  return SendThroughTheDoor(g);
              }(),
              kSeedGameAsItWas},
             kTaken),
        same({"SendTheStoredGameWithAnotherScore",
              [] {
                  // Differs from the stored score by one, and the landings stay the same. A
                  // comparison that looked at the landings alone would let it pass.
                  DoorGame g = SeedGame();
                  g.score = "41";
                  return SendThroughTheDoor(g);
              }(),
              kSeedGameAsItWas},
             kTaken),
        // What no play of the rules makes.
        same(Door("SendTheLargestScore", [](DoorGame& g) { g.score = "2147483647"; }), kInsane),
        same(Door("SendTheSmallestScore", [](DoorGame& g) { g.score = "-2147483648"; }), kInsane),
        same(Door("SendAScoreAboveWhatItsLandingsCanScore", [](DoorGame& g) { g.score = "44401"; }),
             kInsane),
        same(Door("SendAScoreWithoutLandings",
                  [](DoorGame& g) {
                      // The game is marked unfinished, so that the rule against finished games
                      // without landings cannot be what refuses it. The score stays at the default
                      // 40, which no landing accounts for.
                      g.finished = "false";
                      g.landings.clear();
                  }),
             kInsane),
        same(Door("SendAGameEndingBeforeItStarts",
                  [](DoorGame& g) { std::swap(g.startedAt, g.endedAt); }),
             kInsane),
        same(Door("SendALandingOfNoFact",
                  [](DoorGame& g) {
                      // Neither the question nor the answer is known to the server. The next row
                      // changes the answer alone and keeps a real question.
                      g.landings[1].question = "'999+1'";
                      g.landings[1].answer = "'banana'";
                  }),
             kInsane),
        same(Door("SendAWrongAnswer", [](DoorGame& g) { g.landings[0].answer = "'8'"; }), kInsane),
        same(Door("SendAFactOfAnotherSet",
                  [](DoorGame& g) {
                      // The sum is right, and the upgrade test plays it in set 3. What is wrong is
                      // the game it stands in, which is of set 2.
                      g.landings[0].question = "'10-1'";
                      g.landings[0].answer = "'9'";
                  }),
             kInsane),
        same(Door("SendAQuestionThatHoldsAStatement",
                  [](DoorGame& g) { g.landings[0].question = "'3+4''; DROP TABLE games; --'"; }),
             kInsane),
        same(Door("SendALandingInTheYear2500",
                  [](DoorGame& g) { g.landings[1].at = "16725225600000"; }),
             kInsane),
        same(Door("SendAGameInTheYear2500",
                  [](DoorGame& g) {
                      // Start, landings and end keep their order, with 100 seconds from each to
                      // the next. What remains to refuse is how far the whole game lies from now.
                      g.startedAt = "16725225600000";
                      g.endedAt = "16725225900000";
                      g.landings[0].at = "16725225700000";
                      g.landings[1].at = "16725225800000";
                  }),
             kInsane),
        same(Door("SendAGameOfTwoDaysAhead",
                  [](DoorGame& g) {
                      // The game lasts 2 ms, with both landings at the millisecond in between. Its
                      // order is right, so the distance from now has to be the reason for the
                      // refusal.
                      g.startedAt = ServerMs(2 * kDayMs);
                      g.endedAt = ServerMs(2 * kDayMs + 2);
                      g.landings[0].at = ServerMs(2 * kDayMs + 1);
                      g.landings[1].at = ServerMs(2 * kDayMs + 1);
                  }),
             kInsane),
        same(Door("SendAGameOfTwoYearsAgo",
                  [](DoorGame& g) {
                      // The same 2 ms game, moved 730 days back, tries the limit on the other
                      // side.
                      g.startedAt = ServerMs(-2 * kYearMs);
                      g.endedAt = ServerMs(-2 * kYearMs + 2);
                      g.landings[0].at = ServerMs(-2 * kYearMs + 1);
                      g.landings[1].at = ServerMs(-2 * kYearMs + 1);
                  }),
             kInsane),
        same(Door("SendALandingBeforeItsGame",
                  [](DoorGame& g) { g.landings[0].at = ServerMs(-11 * kMinuteMs); }),
             kInsane),
        same(Door("SendAFinishedGameWithoutLandings",
                  [](DoorGame& g) {
                      // The counterpart of the score without landings: the score is 0 and in
                      // order, while the game stays marked as finished.
                      g.score = "0";
                      g.landings.clear();
                  }),
             kInsane),
        same(Door("SendLandingsNumberedFromOne",
                  [](DoorGame& g) {
                      // The numbers 1 and 2 have no gap and no repeat, so the wrong thing is where
                      // they start.
                      g.landings[0].seq = 1;
                      g.landings[1].seq = 2;
                  }),
             kInsane),
        same(Door("SendLandingsWithAGap", [](DoorGame& g) { g.landings[1].seq = 2; }), kInsane),
        same(Door("SendALandingNumberedTwice", [](DoorGame& g) { g.landings[1].seq = 0; }),
             kInsane),
        same(Door("SendALandingNumberedBelowNought",
                  [](DoorGame& g) {
                      // The numbers -1 and 0 follow on from each other and include 0, so a check
                      // for gaps alone would let them through.
                      g.landings[0].seq = -1;
                      g.landings[1].seq = 0;
                  }),
             kInsane),
        same(Door("SendAnOutcomeTheGameDoesNotMake",
                  [](DoorGame& g) { g.landings[0].outcome = "7"; }),
             kInsane),
        same(Door("SendAProblemSetPastTheLast", [](DoorGame& g) { g.problemSet = "9"; }), kInsane),
        same(Door("SendAGameOfNoChildOfTheClass", [](DoorGame& g) { g.child = "0"; }), "23503"),
        same(Door("SendAScoreThatIsNoNumber", [](DoorGame& g) { g.score = "'lots'"; }), "22P02"),
        same({"SendSomethingThatIsNoGame", "SELECT pondwise_send_game('[1, 2]'::jsonb)", ""},
             kInsane),
    };
    std::vector<RightsRow> rows;
    // The role becomes part of the test's name, so the two rows of one statement do not clash.
    for (const Rights& r : table) {
        rows.push_back({Role::Pupil, r.statement, r.pupil});
        rows.push_back({Role::Teacher, r.statement, r.teacher});
    }
    return rows;
}

class Rights : public ClassDatabase, public ::testing::WithParamInterface<RightsRow> {};

// A refusal counts only with its own SQLSTATE: a statement that fails for any other reason (a
// mistake in it, another check) would otherwise pass for the refusal the row means.
TEST_P(Rights, AreThoseOfTheRole) {
    const RightsRow& row = GetParam();
    auto login = Connect(row.role == Role::Pupil ? kAsPupil : kAsTeacher);
    if (!row.refusal.empty()) {
        {
            // The inner block ends this transaction before the check below starts on another
            // connection. If a TRUNCATE were let through, its lock would last as long as the
            // transaction, and the check would wait for it without end.
            pqxx::work txn(*login);
            try {
                txn.exec(row.statement.sql);
                ADD_FAILURE() << row.statement.sql << " was let through";
            } catch (const pqxx::sql_error& e) {
                EXPECT_EQ(SqlState(e), row.refusal) << e.what();
            }
        }
        // Whatever the refused statement would have done is not done.
        if (!row.statement.done.empty()) {
            // The superuser can read everything, so a no to the question means that the thing was
            // not done, and not that the login may not look.
            auto owner = Connect(kAsSuperuser);
            pqxx::work check(*owner);
            // After a refusal the usual question must answer false: for a refused kDeleteGame,
            // "the game is gone" is not true. kSeedGameAsItWas asks the opposite, whether all is
            // still there, and must answer true. Another question of that kind would have to be
            // added to this comparison.
            EXPECT_EQ(Answers(check, row.statement.done), row.statement.done == kSeedGameAsItWas)
                << row.statement.done;
        }
        return;
    }
    // The statement and its question share one transaction, so the question sees the change.
    // Nothing commits it, so the rollback at the end leaves the seed to the next row.
    pqxx::work txn(*login);
    if (row.statement.done.empty()) {
        EXPECT_TRUE(Answers(txn, row.statement.sql));
    } else {
        txn.exec(row.statement.sql);
        EXPECT_TRUE(Answers(txn, row.statement.done)) << row.statement.sql;
    }
}

INSTANTIATE_TEST_SUITE_P(PupilAndTeacher, Rights, ::testing::ValuesIn(RightsRows()),
                         [](const ::testing::TestParamInfo<RightsRow>& row) {
                             // Gives names such as Pupil_ReadChildren and Teacher_ReadChildren.
                             return std::string(row.param.role == Role::Pupil ? "Pupil_"
                                                                              : "Teacher_") +
                                    row.param.statement.name;
                         });

// What the tables refuse whoever writes them, their owner too: a game sent twice, and games and
// landings that do not fit each other or hold values the game never makes.
struct RefusedWrite {
    std::string name;
    std::string sql;
    std::string sqlstate;
};

// New landings of the seed game are numbered 5, which is free, so that a repeated key cannot be
// the reason they are refused. The child 0 stands for one that does not exist. The statements
// written out without column names depend on the order of the tables' columns.
std::vector<RefusedWrite> RefusedWrites() {
    const std::string seed = kSeedGame;
    const std::string child = SeedChildId();
    const std::string otherGame = "'0e110000-0000-4000-8000-000000000003'";
    // One past NoMotherYet. If the enumeration gets a value after that one, this row has to move
    // along with it.
    const int overOutcome = static_cast<int>(FactOutcome::NoMotherYet) + 1;
    return {
        {"TheSameGameSentAgain", WholeGame(seed), "23505"},
        {"ALandingSentAgain", LandingInsert(seed, 0, child, 2, 0), "23505"},
        {"ALandingOfAnotherChildThanItsGame", LandingInsert(seed, 5, "0", 2, 0), "23503"},
        {"ALandingOfAnotherSetThanItsGame", LandingInsert(seed, 5, child, 3, 0), "23503"},
        {"ALandingOfAnUnknownGame", LandingInsert(otherGame, 0, child, 2, 0), "23503"},
        {"AGameOfAnUnknownChild", GameInsert(otherGame, "0", 2), "23503"},
        {"AnOutcomeTheGameDoesNotMake", LandingInsert(seed, 5, child, 2, overOutcome), "23514"},
        {"ANegativeOutcome", LandingInsert(seed, 5, child, 2, -1), "23514"},
        {"AProblemSetPastTheLast", GameInsert(otherGame, child, kProblemSetCount + 1), "23514"},
        {"ProblemSetZero", GameInsert(otherGame, child, 0), "23514"},
        {"ANegativeScore",
         "INSERT INTO games VALUES (" + otherGame + ", " + child +
             ", 2, 0, 1700000000000, 1700000090000, -1, true)",
         "23514"},
        {"AGameEndingBeforeItStarts",
         "INSERT INTO games VALUES (" + otherGame + ", " + child +
             ", 2, 0, 1700000090000, 1700000000000, 40, true)",
         "23514"},
        {"ALandingOfNoFact",
         "INSERT INTO landings VALUES (" + seed + ", 5, " + child +
             ", 2, 1700000010000, '999+1', 'banana', 0)",
         "23503"},
        {"ALandingWithAWrongAnswer",
         "INSERT INTO landings VALUES (" + seed + ", 5, " + child +
             ", 2, 1700000010000, '3+4', '8', 0)",
         "23503"},
    };
}

class Refused : public ClassDatabase, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(Refused, ByTheTablesForTheirOwner) {
    // Rights do not hold a superuser back, so a refusal here comes from the tables' own keys and
    // checks. The error has to come from the statement itself: nothing is committed, so a
    // constraint put off until the commit would not be noticed.
    auto owner = Connect(kAsSuperuser);
    pqxx::work txn(*owner);
    try {
        txn.exec(GetParam().sql);
        ADD_FAILURE() << GetParam().sql << " was stored";
    } catch (const pqxx::sql_error& e) {
        EXPECT_EQ(SqlState(e), GetParam().sqlstate) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, Refused, ::testing::ValuesIn(RefusedWrites()),
                         [](const ::testing::TestParamInfo<RefusedWrite>& row) {
                             return row.param.name;
                         });

// The checks must not refuse what the game makes: every fact of every set of the Start menu,
// with every outcome, through the door. A set added to the menu fails here until the schema
// knows its facts.
TEST_F(ClassDatabase, EveryFactAndOutcomeOfTheGameIsTakenThroughTheDoor) {
    // All sets go through in one transaction, so that the count at the end sees every game, and
    // the rollback removes them all.
    auto pupil = Connect(kAsPupil);
    pqxx::work txn(*pupil);
    std::size_t landings = 0;
    for (const ProblemSetChoice& set : kProblemSetChoices) {
        std::ostringstream id;
        // The set's number, filled up with noughts to twelve digits, ends the id, so each set has
        // a game of its own. Set 3 gives 000000000003.
        id << "'0e110000-0000-4000-8000-" << std::setw(12) << std::setfill('0') << set.number
           << "'";
        DoorGame game;
        game.id = id.str();
        game.problemSet = std::to_string(set.number);
        game.landings.clear();
        for (const auto& [question, answer] : testing::FactsOfSet(set.number)) {
            // The size before the landing is added is its number, so the numbers run 0, 1, 2 and
            // so on without a gap.
            const int seq = static_cast<int>(game.landings.size());
            // Landings follow each other by 1 ms from nine minutes ago, which keeps them well
            // before the end of the game, one minute ago. The outcomes go round 0, 1, 2, so fact
            // number 4 gets outcome 1.
            game.landings.push_back({seq, ServerMs(-9 * kMinuteMs + seq), "'" + question + "'",
                                     "'" + answer + "'", std::to_string(seq % 3)});
        }
        landings += game.landings.size();
        EXPECT_TRUE(Answers(txn, SendThroughTheDoor(game))) << set.number;
    }
    // Counts the landings of all the sets together. The prefix leaves out the seed game, whose id
    // begins differently.
    EXPECT_TRUE(Answers(txn, "SELECT count(*) = " + std::to_string(landings) +
                                 " FROM landings WHERE game_id::text LIKE '0e110000-%'"));
}

// The server's table of facts is the game's sets, fact for fact: no more, no fewer.
TEST_F(ClassDatabase, TheFactsAreThoseOfTheGamesSets) {
    // Both sides are turned into text such as "2 3+4=7" and compared as sets, so neither the order
    // nor a repeated fact matters. The set's number is in the text because the same fact may
    // belong to more than one set.
    std::set<std::string> game;
    for (const ProblemSetChoice& set : kProblemSetChoices) {
        for (const auto& [question, answer] : testing::FactsOfSet(set.number)) {
            game.insert(std::to_string(set.number) + " " + question + "=" + answer);
        }
    }
    auto pupil = Connect(kAsPupil);
    pqxx::read_transaction txn(*pupil);
    std::set<std::string> server;
    for (const auto& row : txn.exec("SELECT problem_set, question, answer FROM facts")) {
        server.insert(row[0].as<std::string>() + " " + row[1].as<std::string>() + "=" +
                      row[2].as<std::string>());
    }
    EXPECT_EQ(server, game);
}

// The reads of the drill and of the class view are ranges of an index, not a walk through every
// landing of the class. The planner is kept off whole-table scans so that the tiny test tables
// show which index serves the read.
struct IndexedRead {
    // The index is the name that must appear in the plan, so renaming an index in the schema means
    // changing it here as well.
    std::string name;
    std::string sql;
    std::string index;
};

class Reads : public ClassDatabase, public ::testing::WithParamInterface<IndexedRead> {};

TEST_P(Reads, AreRangesOfAnIndex) {
    auto pupil = Connect(kAsPupil);
    pqxx::work txn(*pupil);
    // SET LOCAL lasts until the end of this transaction, so the query has to be explained in the
    // same one.
    txn.exec("SET LOCAL enable_seqscan = off");
    std::string plan;
    // EXPLAIN plans the query without running it, so it does not matter whether a child number 1
    // exists.
    for (const auto& line : txn.exec("EXPLAIN " + GetParam().sql)) {
        plan += line[0].as<std::string>() + "\n";
    }
    EXPECT_NE(plan.find(GetParam().index), std::string::npos) << plan;
    EXPECT_NE(plan.find("Index Cond"), std::string::npos) << plan;
    // "Index Cond" shows that the index is searched by the conditions. A "Filter" line would mean
    // that rows are fetched first and then thrown away, because the index does not cover every
    // condition.
    EXPECT_EQ(plan.find("Filter"), std::string::npos) << plan;
}

INSTANTIATE_TEST_SUITE_P(
    DrillAndClassView, Reads,
    ::testing::Values(
        IndexedRead{"OneChildsSet",
                    "SELECT question, landed_at_ms, outcome FROM landings WHERE child_id = 1 "
                    "AND problem_set = 2 ORDER BY question, landed_at_ms",
                    "landings_by_child_fact"},
        IndexedRead{"OneFactOfTheClass",
                    "SELECT child_id, outcome FROM landings WHERE problem_set = 2 AND question "
                    "= '3+4'",
                    "landings_by_set_fact"},
        IndexedRead{"OneChildsGamesOfASet",
                    "SELECT started_at_ms, score FROM games WHERE child_id = 1 AND problem_set "
                    "= 2 ORDER BY started_at_ms",
                    "games_by_child"}),
    [](const ::testing::TestParamInfo<IndexedRead>& row) { return row.param.name; });

// How a client gets in: by TLS checked against the test CA, or through the socket, and only
// with its own password.
struct Login {
    std::string name;
    std::string options;
    // Empty when the connection must be made; otherwise part of the server's or libpq's reason.
    std::string refusal;
};

// This needs no seed rows, so it does not build on ClassDatabase and checks for the server itself.
class Logins : public ::testing::TestWithParam<Login> {
  protected:
    void SetUp() override { RequirePrivateServer(); }
};

TEST_P(Logins, AreLetInOnlyAsTheServerAllows) {
    const Login& login = GetParam();
    std::unique_ptr<pqxx::connection> connection;
    try {
        connection = Connect(login.options);
    } catch (const pqxx::broken_connection& e) {
        // Both checks are needed. An empty refusal is found in any text, so the second check alone
        // would pass for a login that should have been let in.
        EXPECT_FALSE(login.refusal.empty()) << e.what();
        EXPECT_NE(std::string(e.what()).find(login.refusal), std::string::npos) << e.what();
        return;
    }
    ASSERT_TRUE(login.refusal.empty()) << login.options << " was let in";
    pqxx::work txn(*connection);
    // The service's name in the options tells which way the client came. Over the socket the
    // server must report no TLS, and by any other way that got this far it must report TLS.
    const bool overSocket = login.options.find("pondwise_socket") != std::string::npos;
    EXPECT_TRUE(Answers(txn, std::string("SELECT ssl = ") + (overSocket ? "false" : "true") +
                                 " FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
}

INSTANTIATE_TEST_SUITE_P(
    ThroughTheServiceFile, Logins,
    ::testing::Values(
        Login{"PupilOverTlsVerified", "service=pondwise", ""},
        Login{"TeacherOverTlsVerified", "service=pondwise user=test_teacher", ""},
        Login{"ByTheNameLocalhost", "service=pondwise host=localhost", ""},
        Login{"ThroughTheSocket", "service=pondwise_socket", ""},
        Login{"PlainTcp", "service=pondwise sslmode=disable", "no encryption"},
        // The address is right but the name is not the certificate's: verify-full checks it.
        Login{"UnderAnotherName", "service=pondwise host=pondwise.invalid hostaddr=127.0.0.1",
              "does not match host name"},
        Login{"WrongPassword", "service=pondwise password=not-the-password",
              "password authentication failed"},
        Login{"WrongPasswordOnTheSocket", "service=pondwise_socket password=not-the-password",
              "password authentication failed"},
        Login{"UnknownLogin", "service=pondwise user=intruder password=anything",
              "password authentication failed"}),
    [](const ::testing::TestParamInfo<Login>& row) { return row.param.name; });

// The schema file, as an administrator applies it: to an empty database it applies; anything
// already there refuses it with an error and is left as it was.
struct Application {
    std::string name;
    // Run as the superuser in the fresh database before the file; "APPLY" applies the file.
    std::vector<std::string> before;
    // Empty when the file must apply; otherwise part of its error.
    std::string refusal;
};

std::string SchemaText() {
    return FileText(kSchemaFile);
}

// The server runs the file's statements in order, each as psql would send it, and stops at the
// first error.
void Apply(pqxx::connection& connection) {
    // A nontransaction adds no BEGIN of its own, which leaves the file to open and close its
    // transaction itself. After a failure the connection is still inside the file's aborted
    // transaction and is of no use for further queries.
    pqxx::nontransaction txn(connection);
    txn.exec(SchemaText());
}

// The names in the schema public and the version the file wrote, if any.
std::string PublicObjects(pqxx::connection& connection) {
    // Lists everything pg_class holds for the schema, indexes and sequences included, so that two
    // calls can be compared as text to see whether anything changed.
    pqxx::nontransaction txn(connection);
    std::string names;
    for (const auto& row :
         txn.exec("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                  "c.relnamespace WHERE n.nspname = 'public' ORDER BY c.relname")) {
        // The space after each name lets a caller look for a whole name, such as " facts ", and
        // not find it inside a longer one. The first name has no space before it, but "children"
        // sorts ahead of those looked for.
        names += row[0].as<std::string>() + " ";
    }
    // to_regclass gives null for a missing table where naming the table in a query would be an
    // error. The version is therefore read only once the table is known to exist.
    if (Answers(txn, "SELECT to_regclass('public.pondwise_schema') IS NOT NULL")) {
        for (const auto& row : txn.exec("SELECT version FROM pondwise_schema")) {
            names += "version " + row[0].as<std::string>();
        }
    }
    return names;
}

// Each test gets an empty database of its own and drops it afterwards, because the schema file
// commits what it does and a rollback could not undo it.
class Applications : public ::testing::TestWithParam<Application> {
  protected:
    void SetUp() override {
        RequirePrivateServer();
        admin_ = Connect(kAsSuperuser);
        pqxx::nontransaction txn(*admin_);
        // Clears away what a broken run may have left. PostgreSQL refuses to create or drop a
        // database inside a transaction block, hence the nontransaction, and it cannot drop the
        // one a session is connected to, hence the separate admin connection.
        txn.exec("DROP DATABASE IF EXISTS " + Database());
        txn.exec("CREATE DATABASE " + Database());
    }

    void TearDown() override {
        // Null when SetUp could not connect, and then there is no database to drop.
        if (admin_) {
            pqxx::nontransaction txn(*admin_);
            txn.exec("DROP DATABASE IF EXISTS " + Database() + " WITH (FORCE)");
        }
    }

    std::string Database() const { return "class_scratch"; }

    std::unique_ptr<pqxx::connection> admin_;
};

TEST_P(Applications, OfTheSchemaFile) {
    auto database = Connect(std::string(kAsSuperuser) + " dbname=" + Database());
    // Each step takes effect at once, since nothing wraps the steps in a shared transaction.
    // {"APPLY", "UPDATE pondwise_schema SET version = 3"} thus leaves a complete schema that calls
    // itself version 3.
    for (const std::string& step : GetParam().before) {
        if (step == "APPLY") {
            Apply(*database);
        } else {
            pqxx::nontransaction txn(*database);
            txn.exec(step);
        }
    }
    // Taken after the steps, so it holds what the file must leave alone: "notes " for the foreign
    // table, or a list that ends in "version 3" for the newer schema.
    const std::string objectsBefore = PublicObjects(*database);
    if (GetParam().refusal.empty()) {
        Apply(*database);
        const std::string objects = PublicObjects(*database);
        EXPECT_NE(objects.find(" landings "), std::string::npos) << objects;
        EXPECT_NE(objects.find(" facts "), std::string::npos) << objects;
        EXPECT_TRUE(objects.ends_with(" version 2")) << objects;
        return;
    }
    try {
        Apply(*database);
        ADD_FAILURE() << "the schema file applied over " << objectsBefore;
    } catch (const pqxx::sql_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().refusal), std::string::npos) << e.what();
    }
    // The failed file leaves its transaction open and aborted; a new session sees the result.
    database = Connect(std::string(kAsSuperuser) + " dbname=" + Database());
    EXPECT_EQ(PublicObjects(*database), objectsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    ToADatabase, Applications,
    ::testing::Values(
        Application{"ThatIsEmpty", {}, ""},
        Application{"ThatHoldsItAlready", {"APPLY"}, "already holds Pondwise schema version 2"},
        Application{"ThatHoldsANewerVersion",
                    {"APPLY", "UPDATE pondwise_schema SET version = 3"},
                    "already holds Pondwise schema version 3"},
        Application{"ThatHoldsAnOlderVersionThanTheFirst",
                    {"APPLY", "UPDATE pondwise_schema SET version = 0"},
                    "already holds Pondwise schema version 0"},
        Application{"ThatHoldsOtherTables", {"CREATE TABLE notes (line text)"}, "is not empty"}),
    [](const ::testing::TestParamInfo<Application>& row) { return row.param.name; });

// Two classes on one server, each made as an administrator makes it: its own database, the
// schema file applied, its own logins in its own groups. pg_hba.conf lets every login reach
// every database here, so that only the classes' own fence is tried.
struct Crossing {
    std::string name;
    std::string user;
    std::string database;
    // The SQLSTATE the server refuses the connection with; empty when it is let in.
    std::string refusal;
};

// The schema file's groups carry the database's name in front, as in class_second_pupil.
// TearDownTestSuite writes those names out in full, so a new name here must be put there too.
constexpr const char* kSecondClass = "class_second";
constexpr const char* kSecondPassword = "second-class-password-2718";

// The second class's logins are made by this suite and not by the script, so their password has to
// travel in the options. The first class's logins get theirs from what the script set up.
std::string LoginTo(const Crossing& row) {
    const bool secondClass = row.user.starts_with("second_");
    return std::string(kAsPupil) + " user=" + row.user + " dbname=" + row.database +
           (secondClass ? std::string(" password=") + kSecondPassword : "");
}

// Builds the second class once for the suite, beside the class_test database that the script's
// service leads to.
class TwoClasses : public ::testing::TestWithParam<Crossing> {
  protected:
    static void SetUpTestSuite() {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            return;
        }
        auto admin = Connect(kAsSuperuser);
        pqxx::nontransaction txn(*admin);
        txn.exec(std::string("DROP DATABASE IF EXISTS ") + kSecondClass + " WITH (FORCE)");
        txn.exec(std::string("CREATE DATABASE ") + kSecondClass);
        auto second = Connect(std::string(kAsSuperuser) + " dbname=" + kSecondClass);
        // This has to come before the logins are created, because they join groups that the schema
        // file makes.
        Apply(*second);
        // libpqxx allows one open transaction object on a connection. Apply's own has ended by
        // now, so this one can start.
        pqxx::nontransaction roles(*second);
        for (const char* role : {"pupil", "teacher"}) {
            roles.exec(std::string("DROP ROLE IF EXISTS second_") + role);
            roles.exec(std::string("CREATE ROLE second_") + role + " LOGIN PASSWORD '" +
                       kSecondPassword + "' IN ROLE " + kSecondClass + "_" + role);
        }
    }

    static void TearDownTestSuite() {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            return;
        }
        auto admin = Connect(kAsSuperuser);
        pqxx::nontransaction txn(*admin);
        // The database goes before the roles, because PostgreSQL does not drop a role that still
        // holds rights in a database.
        txn.exec(std::string("DROP DATABASE IF EXISTS ") + kSecondClass + " WITH (FORCE)");
        txn.exec("DROP ROLE IF EXISTS second_pupil, second_teacher, class_second_pupil, "
                 "class_second_teacher");
    }

    void SetUp() override { RequirePrivateServer(); }
};

TEST_P(TwoClasses, KeepEachLoginToItsOwnClass) {
    const Crossing& row = GetParam();
    // No code means that the login got in, which value_or turns into the empty text that the rows
    // use for the same thing.
    const std::optional<std::string> refusal = ConnectionRefusalCode(LoginTo(row));
    EXPECT_EQ(refusal.value_or(""), row.refusal);
    if (row.refusal.empty()) {
        // For a login that is let in, a real session checks that it landed in the database the row
        // names and can read the schema's version there.
        auto login = Connect(LoginTo(row));
        pqxx::read_transaction txn(*login);
        EXPECT_TRUE(Answers(txn, "SELECT current_database() = '" + row.database +
                                     "' AND (SELECT version = 2 FROM pondwise_schema)"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnOneServer, TwoClasses,
    ::testing::Values(Crossing{"SecondPupilIntoTheFirst", "second_pupil", "class_test", "42501"},
                      Crossing{"SecondTeacherIntoTheFirst", "second_teacher", "class_test",
                               "42501"},
                      Crossing{"FirstPupilIntoTheSecond", "test_pupil", kSecondClass, "42501"},
                      Crossing{"FirstTeacherIntoTheSecond", "test_teacher", kSecondClass, "42501"},
                      Crossing{"SecondPupilIntoItsOwn", "second_pupil", kSecondClass, ""},
                      Crossing{"SecondTeacherIntoItsOwn", "second_teacher", kSecondClass, ""}),
    [](const ::testing::TestParamInfo<Crossing>& row) { return row.param.name; });

// A class set up with the first version's file and played in, including what that version let a
// pupil's login write (a landing of no fact, a score below nought), then brought up in place
// with this version's file: every child, game and landing is kept as it was, the new checks
// hold for what comes, the shared groups of the first version lose the class, and its logins
// get in again once they join the class's own group.
TEST(Upgrade, FromTheFirstVersionKeepsEveryGame) {
    RequirePrivateServer();
    constexpr const char* kClass = "class_upgraded";
    constexpr const char* kPassword = "upgraded-pupil-password-1414";
    auto admin = Connect(kAsSuperuser);
    {
        // The block ends this transaction object, so that `admin` can be used again further down
        // for the GRANT and the final cleaning up.
        pqxx::nontransaction txn(*admin);
        txn.exec(std::string("DROP DATABASE IF EXISTS ") + kClass + " WITH (FORCE)");
        txn.exec("DROP ROLE IF EXISTS upgraded_pupil");
        txn.exec(std::string("CREATE DATABASE ") + kClass);
    }
    const std::string asOwner = std::string(kAsSuperuser) + " dbname=" + kClass;
    const std::string asPupil =
        std::string(kAsPupil) + " dbname=" + kClass + " user=upgraded_pupil password=" + kPassword;
    {
        auto db = Connect(asOwner);
        pqxx::nontransaction txn(*db);
        txn.exec(FileText(PONDWISE_FIRST_SERVER_SCHEMA));
        // At first the login belongs to pondwise_pupil, the group the first version shares between
        // classes. After the upgrade that membership no longer lets it in.
        txn.exec(std::string("CREATE ROLE upgraded_pupil LOGIN PASSWORD '") + kPassword +
                 "' IN ROLE pondwise_pupil");
    }
    {
        // Played as the first version let a pupil play.
        auto db = Connect(asOwner);
        pqxx::nontransaction(*db).exec("INSERT INTO children (name) VALUES ('Ann'), ('Bo')");
        auto pupil = Connect(asPupil);
        pqxx::work txn(*pupil);
        const std::string ann = "(SELECT id FROM children WHERE name = 'Ann')";
        const std::string bo = "(SELECT id FROM children WHERE name = 'Bo')";
        const std::string first = "'0d100000-0000-4000-8000-000000000001'";
        txn.exec(GameInsert(first, ann, 2));
        txn.exec(LandingInsert(first, 0, ann, 2, 0));
        txn.exec(LandingInsert(first, 1, ann, 2, 1));
        txn.exec(GameInsert("'0d100000-0000-4000-8000-000000000002'", bo, 3));
        // Written out because LandingInsert can write no fact but 3+4, and this game is of set 3.
        txn.exec("INSERT INTO landings VALUES ('0d100000-0000-4000-8000-000000000002', 0, " + bo +
                 ", 3, 1700000010000, '10-1', '9', 0)");
        // This row and the one after it break the new checks: the score is -5, and 999+1 is no
        // fact of the set. They are there to show that the upgrade keeps even rows it would now
        // refuse.
        txn.exec("INSERT INTO games VALUES ('0d100000-0000-4000-8000-000000000003', " + ann +
                 ", 2, 0, 1700000000000, 1700000090000, -5, true)");
        txn.exec("INSERT INTO landings VALUES ('0d100000-0000-4000-8000-000000000003', 0, " + ann +
                 ", 2, 1700000010000, '999+1', 'banana', 0)");
        // The rows must be committed, because the snapshots and the upgrade run in other sessions.
        txn.commit();
    }
    // Turns the three tables into one text, in a fixed order so that two calls can be compared.
    // Games and landings are read with all their columns, so a column added, dropped or moved
    // there would show as a difference too.
    const auto everything = [&] {
        auto db = Connect(asOwner);
        pqxx::read_transaction txn(*db);
        std::string all;
        for (const char* table :
             {"SELECT id, name, added_at FROM children ORDER BY id",
              "SELECT * FROM games ORDER BY id", "SELECT * FROM landings ORDER BY game_id, seq"}) {
            for (const auto& row : txn.exec(table)) {
                for (const auto& field : row) {
                    all += field.c_str() + std::string("|");
                }
                all += "\n";
            }
        }
        return all;
    };
    const std::string before = everything();
    // Makes sure that the odd landing went in. Without it, equal texts before and after would say
    // nothing about rows that fail the new checks.
    ASSERT_NE(before.find("banana"), std::string::npos) << before;

    {
        auto db = Connect(asOwner);
        // The same call that fills an empty database here finds the first version's tables and
        // brings them up to version 2.
        Apply(*db);
    }
    EXPECT_EQ(everything(), before);
    {
        auto db = Connect(asOwner);
        pqxx::read_transaction txn(*db);
        EXPECT_TRUE(Answers(txn, "SELECT version = 2 FROM pondwise_schema"));
        // The old rows that do not pass a check are kept; the checks that all of them pass hold
        // for every row.
        EXPECT_TRUE(Answers(txn, "SELECT bool_and(convalidated = (conname = "
                                 "'games_end_not_before_start')) FROM pg_constraint WHERE conname "
                                 "IN ('games_end_not_before_start', 'games_score_not_negative', "
                                 "'landings_fact_of_the_set')"));
        // The right to connect moves from the shared group to the class's own, here
        // class_upgraded_pupil.
        EXPECT_TRUE(Answers(txn, std::string("SELECT NOT has_database_privilege('pondwise_pupil', "
                                             "'") +
                                     kClass + "', 'CONNECT') AND has_database_privilege('" +
                                     kClass + "_pupil', '" + kClass + "', 'CONNECT')"));
        EXPECT_TRUE(Answers(txn, "SELECT NOT has_table_privilege('pondwise_pupil', 'landings', "
                                 "'INSERT')"));
    }
    // The class's logins are let in again as the README says: each joins the class's group.
    EXPECT_EQ(ConnectionRefusalCode(asPupil).value_or(""), "42501");
    // Runs outside a transaction and so takes effect at once. The next connection already has the
    // group's rights.
    pqxx::nontransaction(*admin).exec(std::string("GRANT ") + kClass + "_pupil TO upgraded_pupil");
    {
        auto pupil = Connect(asPupil);
        pqxx::work txn(*pupil);
        DoorGame game;
        // The default child is the seed child, which this database does not have.
        game.child = "(SELECT id FROM children WHERE name = 'Bo')";
        EXPECT_TRUE(Answers(txn, SendThroughTheDoor(game)));
        // Joining the group gives the pupil no right to add children. This comes last because the
        // error aborts the transaction, and any query after it would fail as well.
        EXPECT_THROW(txn.exec("INSERT INTO children (name) VALUES ('Cy')"), pqxx::sql_error);
    }
    {
        auto db = Connect(asOwner);
        try {
            Apply(*db);
            ADD_FAILURE() << "the schema file applied twice";
        } catch (const pqxx::sql_error& e) {
            EXPECT_NE(std::string(e.what()).find("already holds Pondwise schema version 2"),
                      std::string::npos)
                << e.what();
        }
    }
    pqxx::nontransaction txn(*admin);
    // The database goes first, since its rights would otherwise keep the class's groups from being
    // dropped.
    txn.exec(std::string("DROP DATABASE IF EXISTS ") + kClass + " WITH (FORCE)");
    txn.exec(std::string("DROP ROLE IF EXISTS upgraded_pupil, ") + kClass + "_pupil, " + kClass +
             "_teacher");
}

} // namespace
} // namespace pondwise
