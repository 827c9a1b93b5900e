/*
 * Answers questions about a record's games by going through a list in memory. The list must come
 * oldest first: newestOfSet and newestGameSet walk it from the back and stop early, and a game's
 * place in it becomes its number. Child and set are checked game by game; the reads by question
 * gather in a map, and so come out sorted by question. No read changes the list.
 */
#include "GameListReads.h"

#include <algorithm>
#include <utility>

namespace pondwise {
namespace {

// As the home record: a game counts for at most a day, so a clock set far ahead or back cannot
// make the minutes played absurd.
constexpr std::int64_t kLongestGameMs = 24LL * 3600 * 1000;

bool OfChild(const OutboxGame& game, std::int64_t child) {
    return child == kEveryChild || game.childId == child;
}

} // namespace

GameListReads::GameListReads(std::vector<OutboxGame> oldestFirst,
                             std::map<std::int64_t, std::string> names)
    : games_(std::move(oldestFirst)), names_(std::move(names)) {}

// Counts each landing under its question and outcome. A question that did not land in the chosen
// games has no entry, rather than one of noughts.
std::vector<FactCounts> GameListReads::factCounts(int problemSet, std::int64_t child) const {
    std::map<std::string, FactCounts> byQuestion;
    for (const OutboxGame& game : games_) {
        if (game.problemSet != problemSet || !OfChild(game, child)) {
            continue;
        }
        for (const OutboxLanding& landing : game.landings) {
            FactCounts& fact = byQuestion[landing.question];
            fact.question = landing.question;
            switch (landing.outcome) {
            case FactOutcome::Met:
                ++fact.met;
                break;
            case FactOutcome::Missed:
                ++fact.missed;
                break;
            case FactOutcome::NoMotherYet:
                ++fact.noMotherYet;
                break;
            }
        }
    }
    std::vector<FactCounts> counts;
    counts.reserve(byQuestion.size());
    for (auto& [question, fact] : byQuestion) {
        counts.push_back(std::move(fact));
    }
    return counts;
}

std::vector<std::size_t> GameListReads::newestOfSet(int problemSet, std::int64_t child,
                                                    int count) const {
    std::vector<std::size_t> places;
    // The index is tested before it is lowered, so the loop ends at place 0 without wrapping
    // round. cmp_less compares the signed count by value: a count of -1 gathers nothing, where a
    // plain < would turn it into a huge number.
    for (std::size_t i = games_.size(); i-- > 0 && std::cmp_less(places.size(), count);) {
        if (games_[i].problemSet == problemSet && OfChild(games_[i], child)) {
            places.push_back(i);
        }
    }
    return places;
}

std::vector<GameScore> GameListReads::lastGames(int problemSet, int count,
                                                std::int64_t child) const {
    std::vector<GameScore> scores;
    for (const std::size_t i : newestOfSet(problemSet, child, count)) {
        // The number is the place in the whole list plus one, not a count within the set or the
        // child's games.
        scores.push_back(
            GameScore{static_cast<std::int64_t>(i) + 1, games_[i].startedAtMs, games_[i].score});
    }
    std::reverse(scores.begin(), scores.end());
    return scores;
}

std::vector<MissedFact> GameListReads::missedFacts(int problemSet, int games,
                                                   std::int64_t child) const {
    std::vector<MissedFact> missed;
    const std::vector<std::size_t> newest = newestOfSet(problemSet, child, games);
    // Oldest first, as the home record hands them out.
    for (std::size_t ago = newest.size(); ago-- > 0;) {
        for (const OutboxLanding& landing : games_[newest[ago]].landings) {
            if (landing.outcome == FactOutcome::Missed) {
                // `ago` is the place in the newest-first list: with three games it runs 2, 1, 0,
                // and a fact of the newest game carries 0. A game with nothing missed still takes
                // its number, so there can be gaps.
                missed.push_back(MissedFact{landing.question, static_cast<int>(ago)});
            }
        }
    }
    return missed;
}

PlayTotals GameListReads::totalsSince(std::int64_t sinceMs, std::int64_t untilMs,
                                      std::int64_t child) const {
    PlayTotals totals;
    for (const OutboxGame& game : games_) {
        if (!OfChild(game, child)) {
            continue;
        }
        // The end is left out, so that spans laid end to end count a game once.
        if (game.startedAtMs >= sinceMs && game.startedAtMs < untilMs) {
            ++totals.games;
            // A clock set back during play can put the end before the start, say 5000 to 3000;
            // that counts as 0.
            totals.playedMs +=
                std::clamp<std::int64_t>(game.endedAtMs - game.startedAtMs, 0, kLongestGameMs);
        }
        // Facts go by their own landing time, not the game's start: a game begun just before
        // sinceMs adds no game and no minutes, yet its later landings count.
        for (const OutboxLanding& landing : game.landings) {
            if (landing.outcome == FactOutcome::Met && landing.landedAtMs >= sinceMs &&
                landing.landedAtMs < untilMs) {
                ++totals.factsMet;
            }
        }
    }
    return totals;
}

int GameListReads::gameCount(std::int64_t child) const {
    return static_cast<int>(std::count_if(games_.begin(), games_.end(),
                                          [child](const auto& g) { return OfChild(g, child); }));
}

std::optional<int> GameListReads::newestGameSet(std::int64_t child) const {
    for (auto game = games_.rbegin(); game != games_.rend(); ++game) {
        if (OfChild(*game, child)) {
            return game->problemSet;
        }
    }
    return std::nullopt;
}

std::vector<FactMeetings> GameListReads::factMeetings(std::int64_t child, int problemSet) const {
    std::map<std::string, std::vector<FactMeeting>> byQuestion;
    for (const OutboxGame& game : games_) {
        // The child is compared directly, not through OfChild, so kEveryChild does not gather the
        // whole class here.
        if (game.childId != child || game.problemSet != problemSet) {
            continue;
        }
        for (const OutboxLanding& landing : game.landings) {
            // A landing with no mother tells nothing of what the child knows.
            if (landing.outcome != FactOutcome::NoMotherYet) {
                // Meetings stand in the order of the games and of the landings within each; they
                // are not sorted by time.
                byQuestion[landing.question].push_back(
                    FactMeeting{landing.landedAtMs, landing.outcome == FactOutcome::Met});
            }
        }
    }
    std::vector<FactMeetings> facts;
    facts.reserve(byQuestion.size());
    for (auto& [question, meetings] : byQuestion) {
        facts.push_back(FactMeetings{question, std::move(meetings)});
    }
    return facts;
}

void GameListReads::forEachLanding(const std::function<void(const StoredLanding&)>& visit) const {
    for (std::size_t i = 0; i < games_.size(); ++i) {
        const OutboxGame& game = games_[i];
        // Looked up once for each game. A child with no name listed gives an empty one, and the
        // landings are visited all the same.
        const auto name = names_.find(game.childId);
        for (const OutboxLanding& landing : game.landings) {
            visit(StoredLanding{static_cast<std::int64_t>(i) + 1, game.problemSet, game.levelOffset,
                                landing.landedAtMs, landing.question, landing.answer,
                                landing.outcome,
                                name == names_.end() ? std::string{} : name->second});
        }
    }
}

} // namespace pondwise
