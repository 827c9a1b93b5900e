/*
 * Works out from a game's trace alone which wait each player action fell into. Timeline sorts the
 * timed lines by moment; PlaceActions reads results and sounds from it as windows of time, and
 * AddCascade follows each meeting on through the steps after it. Every action is then given the
 * first window that holds it, so the order in which windows are added decides any overlap.
 */
#include "PauseCoverage.h"

#include <map>
#include <string_view>

namespace pondwise::testing {

namespace {
constexpr std::int64_t kRemovalWaitMs = 500;
constexpr std::int64_t kRewardWaitMs = 2000;
constexpr std::int64_t kSweepMs = 480;

struct Window {
    PauseKind kind;
    std::int64_t from;
    std::int64_t to;
};

class Timeline {
  public:
    explicit Timeline(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            if (const auto timed = ReadTimedLine(line)) {
                at_.emplace(timed->at, timed->what);
            }
        }
    }

    // Looks only at lines of exactly this moment. An empty part is found in any text, so leaving
    // it out tests the start alone.
    [[nodiscard]] bool hasAt(std::int64_t at, std::string_view start,
                             std::string_view part = {}) const {
        const auto [first, last] = at_.equal_range(at);
        for (auto it = first; it != last; ++it) {
            if (it->second.starts_with(start) && it->second.find(part) != std::string_view::npos) {
                return true;
            }
        }
        return false;
    }

    template <typename Visit> void each(std::string_view start, Visit visit) const {
        for (const auto& [at, what] : at_) {
            if (what.starts_with(start)) {
                visit(at, what);
            }
        }
    }

  private:
    // Many lines share one moment, hence a multimap. It holds views, so the trace lines must
    // outlive the timeline.
    std::multimap<std::int64_t, std::string_view> at_;
};

// The cascade steps that follow a meeting's wait ending at `end`.
void AddCascade(const Timeline& timeline, std::int64_t end, std::vector<Window>& windows) {
    // Each round asks what happened at the moment the last wait ended. With a meeting sounding at
    // 10000 the first such moment is 10500: cells turning to swimming there give a step from 10500
    // to 11000, and 11000 is looked at next. With sound 106 at 10500, the step runs from 12500 to
    // 13000 instead.
    for (int step = 0; step < 64; ++step) {
        const bool dealt = timeline.hasAt(end, "tadpoles ", "shown=yes|yes");
        const bool rewarded = timeline.hasAt(end, "sound 106");
        const bool marked = rewarded || timeline.hasAt(end, "cell ", "picture=swimming");
        // A new sound 104 also ends the chain, because PlaceActions follows that meeting
        // separately and its steps would otherwise be added twice.
        if (dealt || !marked || timeline.hasAt(end, "sound 104")) {
            return;
        }
        const std::int64_t from = rewarded ? end + kRewardWaitMs : end;
        windows.push_back({PauseKind::Cascade, from, from + kRemovalWaitMs});
        end = from + kRemovalWaitMs;
    }
}
} // namespace

std::string PauseName(PauseKind kind) {
    switch (kind) {
    case PauseKind::None:
        return "no pause";
    case PauseKind::Meeting:
        return "meeting";
    case PauseKind::Cascade:
        return "cascade";
    case PauseKind::Reward:
        return "rank reward";
    case PauseKind::Sweep:
        return "end sweep";
    }
    return "?";
}

std::vector<PlacedAction> PlaceActions(const std::vector<std::string>& lines) {
    const Timeline timeline(lines);
    // In the order they are tried where two would hold one moment.
    std::vector<Window> windows;
    // The result marks the end of the sweep, so this window reaches backwards: a result at 9480
    // gives 9000 to 9480.
    timeline.each("result ", [&](std::int64_t at, std::string_view) {
        windows.push_back({PauseKind::Sweep, at - kSweepMs, at});
    });
    timeline.each("sound 104", [&](std::int64_t at, std::string_view) {
        windows.push_back({PauseKind::Meeting, at, at + kRemovalWaitMs});
    });
    timeline.each("sound 106", [&](std::int64_t at, std::string_view) {
        windows.push_back({PauseKind::Reward, at, at + kRewardWaitMs});
    });
    // A second pass over the same sounds, so that the cascade steps come after all meeting and
    // reward windows and give way to them.
    timeline.each("sound 104", [&](std::int64_t at, std::string_view) {
        AddCascade(timeline, at + kRemovalWaitMs, windows);
    });

    std::vector<PlacedAction> placed;
    for (const auto& line : lines) {
        const auto timed = ReadTimedLine(line);
        if (!timed || !timed->what.starts_with("> ")) {
            continue;
        }
        // An action that cannot be parsed gets no entry, so the places in the result count parsed
        // actions, in trace order.
        const auto action = ParseAction(timed->at, timed->what.substr(2));
        if (!action) {
            continue;
        }
        PlacedAction place{*action, PauseKind::None};
        for (const Window& window : windows) {
            // Both ends are left out. After a meeting at 10000, an action at 10499 is inside, but
            // one at exactly 10500 belongs neither to the meeting nor to a cascade step that
            // begins there.
            if (window.from < action->at && action->at < window.to) {
                place.pause = window.kind;
                break;
            }
        }
        placed.push_back(place);
    }
    return placed;
}

} // namespace pondwise::testing
