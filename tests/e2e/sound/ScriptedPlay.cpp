#include "ScriptedPlay.h"

#include "BoardReading.h"
#include "GameWindow.h"
#include "Watchers.h"

#include <QProcess>
#include <cmath>

namespace {

const QString kLeaderboard = QStringLiteral("排行榜");
constexpr double kLongestWaitForDealMs = 10000;
constexpr double kRemovalPauseMs = 500;
// From sending a pair's keys (or from its deal, where they went before it) to the next deal,
// over the pauses the rules make: xdotool's start, the keys' way through the X server, the
// Downs 5 ms apart and the landing itself. Measured over 28 clean games on two cores shared
// with two other developers' builds (load 3 to 8): 15 to 590 ms. The bound is that with a
// margin, and still below the 1.5 s of a sound call that blocks for a connection.
constexpr double kMostKeysToDealMs = 1000;
// The sweep seen from its first blank cell to its end, over its own 59 steps after the first:
// each step paints a cell, which a starved machine does late. Measured 80 to 400 ms over the
// steps at a load of 3 to 5 on two cores, up to 1370 ms at a load of 6 to 8. The lower bound
// holds firm: the steps are never cut short. Seen early by as long as a look takes.
constexpr double kMostSweepOverMs = 2000;
constexpr double kMostSweepSeenEarlyMs = 60;
// Keys sent after a meeting was seen arrive during its half-second pause.
constexpr double kKeysAfterMeetingSeenMs = 100;
// Less than a pause of the rules may never be taken: the clocks agree to well under this.
constexpr double kClockSlackMs = 5;

QStringList withDelay(const QStringList& keys) {
    return QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5")} +
           keys;
}

// The monotonic clock's ms on the watchers' clock.
double onOurClock(double monotonicMs) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const double monotonicNow =
        static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return monotonicMs - monotonicNow + nowMs();
}

// A meeting shows for its half-second pause; a frame left over from the last one, only until
// the next paint.
constexpr double kMeetingShownAtLeastMs = 200;

void noteMeeting(const GameWindow& window, double look, PlayedPair& pair) {
    if (!readBoard(window.board()).cellsLooking(CellLook::SwimmingAway).empty()) {
        pair.meetingSeenMs = pair.meetingSeenMs == 0 ? look : pair.meetingSeenMs;
        pair.meetingLastSeenMs = look;
    }
}

// Waits for the draw that completes the deal `draws` counts up to; its time, or a negative
// number when it does not come. The board is read meanwhile for a meeting when asked.
double waitForDraws(const GameWindow& window, std::size_t draws, PlayedPair* watchMeeting) {
    const double until = nowMs() + kLongestWaitForDealMs;
    while (nowMs() < until) {
        const std::vector<double> times = window.drawTimes();
        if (times.size() >= draws) {
            return onOurClock(times[draws - 1]);
        }
        if (watchMeeting != nullptr) {
            const double look = nowMs();
            noteMeeting(window, look, *watchMeeting);
        }
        waitMs(watchMeeting != nullptr ? 1 : 3);
    }
    return -1;
}

} // namespace

PlayedGame playScriptedGame(GameWindow& window, WindowWatch& windows, const ScriptedPlan& plan) {
    PlayedGame game;
    const std::size_t before = window.drawTimes().size();
    window.chooseDemonstration();
    QProcess keys;
    for (std::size_t i = 0; i < plan.pairs.size(); ++i) {
        PlayedPair played;
        // After a meeting of one removal step the pair's keys go during the pause, a moment
        // after the meeting is seen: held back until the pause is over, they drop the pair as
        // soon as it is dealt, and its meeting sound cuts off the last one whatever the
        // machine's pace. (Before a cascade's second pause the game would take them and drop
        // them, as it does every Down during a removal.)
        const bool early = i > 0 && plan.pairs[i - 1].removalSteps == 1;
        if (early) {
            PlayedPair& last = game.pairs.back();
            const double until = nowMs() + kLongestWaitForDealMs;
            while (last.meetingSeenMs == 0 && window.drawTimes().size() < before + 2 * (i + 2) &&
                   nowMs() < until) {
                noteMeeting(window, nowMs(), last);
                waitMs(1);
            }
            // Looking on meanwhile: a look missed is a meeting that may go unseen.
            while (nowMs() < last.meetingSeenMs + kKeysAfterMeetingSeenMs) {
                noteMeeting(window, nowMs(), last);
                waitMs(1);
            }
            keys.waitForFinished(3000);
            played.keysSentMs = nowMs();
            keys.start(QStringLiteral("xdotool"), withDelay(plan.pairs[i].keys));
        }
        // The preview at the start, then two draws at every deal.
        played.dealtMs =
            waitForDraws(window, before + 2 * (i + 2), i > 0 ? &game.pairs.back() : nullptr);
        if (played.dealtMs < 0) {
            game.failure = "pair " + QByteArray::number(static_cast<int>(i)) + " was not dealt";
            return game;
        }
        if (!early) {
            keys.waitForFinished(3000);
            played.keysSentMs = nowMs();
            keys.start(QStringLiteral("xdotool"), withDelay(plan.pairs[i].keys));
        }
        game.pairs.push_back(played);
    }
    // The pair dealt onto the taken entry cells, then the tick that ends the game.
    if (waitForDraws(window, before + 2 * (plan.pairs.size() + 2), &game.pairs.back()) < 0) {
        game.failure = "the last pair did not land";
        return game;
    }
    keys.waitForFinished(3000);
    const std::size_t shownBefore = windows.shown(kLeaderboard).size();
    game.endKeysMs = nowMs();
    keys.start(QStringLiteral("xdotool"), withDelay(plan.endKeys));
    const double until = nowMs() + kLongestWaitForDealMs;
    while (nowMs() < until) {
        const double look = nowMs();
        const int blank = readBoard(window.board()).blankPrefix();
        const std::vector<WindowShown> shown = windows.shown(kLeaderboard);
        if (blank > 0 && game.sweepSeenMs == 0) {
            game.sweepSeenMs = look;
        }
        if (shown.size() > shownBefore) {
            game.leaderboardMs = shown.back().ms;
            game.sweepEndMs = game.sweepEndMs == 0 ? shown.back().ms : game.sweepEndMs;
            break;
        }
        if (blank == 60 && game.sweepEndMs == 0) {
            game.sweepEndMs = look;
            if (shownBefore > 0) {
                game.leaderboardMs = look;
                break;
            }
        }
        waitMs(1);
    }
    keys.waitForFinished(3000);
    if (game.sweepSeenMs == 0 || game.sweepEndMs == 0) {
        game.failure = "the game did not end with its sweep";
    }
    return game;
}

QByteArray paceFaults(const ScriptedPlan& plan, const PlayedGame& game, QByteArray* details) {
    QByteArray faults;
    QByteArray figures("keys to the next deal, less the rules' pauses (ms):");
    for (std::size_t i = 0; i + 1 < game.pairs.size(); ++i) {
        const double pauses = plan.pairs[i].removalSteps * kRemovalPauseMs;
        // Keys sent during the last pause wait for the deal.
        const double took =
            game.pairs[i + 1].dealtMs - std::max(game.pairs[i].keysSentMs, game.pairs[i].dealtMs);
        figures += ' ' + QByteArray::number(took - pauses, 'f', 0);
        if (plan.pairs[i].removalSteps > 0) {
            figures += "(+" + QByteArray::number(plan.pairs[i].removalSteps) + "x500)";
        }
        if (took < pauses - kClockSlackMs || took > pauses + kMostKeysToDealMs) {
            faults += "\n  pair " + QByteArray::number(static_cast<int>(i)) + ": " +
                      QByteArray::number(took, 'f', 0) + " ms from its keys to the next deal, " +
                      QByteArray::number(pauses, 'f', 0) + " ms of it the rules' pauses";
        }
    }
    // The sweep's first step comes with the end key's tick; its last one 59 steps later.
    const double stepsAfterFirst = (plan.sweepSteps - 1) * plan.sweepStepMs;
    const double toSweep = game.sweepSeenMs - game.endKeysMs;
    const double sweep = game.sweepEndMs - game.sweepSeenMs;
    figures += "; end key to the sweep " + QByteArray::number(toSweep, 'f', 0) +
               " ms, the sweep seen for " + QByteArray::number(sweep, 'f', 0) + " ms (" +
               QByteArray::number(stepsAfterFirst, 'f', 0) + " ms of steps)";
    if (toSweep > kMostKeysToDealMs) {
        faults += "\n  the end: " + QByteArray::number(toSweep, 'f', 0) +
                  " ms from the last key to the sweep";
    }
    if (sweep < stepsAfterFirst - kMostSweepSeenEarlyMs ||
        sweep > stepsAfterFirst + kMostSweepOverMs) {
        faults += "\n  the sweep took " + QByteArray::number(sweep, 'f', 0) + " ms";
    }
    if (details != nullptr) {
        *details = figures;
    }
    return faults;
}

QByteArray meetingsSeenFaults(const ScriptedPlan& plan, const PlayedGame& game) {
    QByteArray faults;
    for (std::size_t i = 0; i < game.pairs.size(); ++i) {
        const PlayedPair& pair = game.pairs[i];
        const bool seen = pair.meetingSeenMs > 0 &&
                          pair.meetingLastSeenMs - pair.meetingSeenMs >= kMeetingShownAtLeastMs;
        if (seen != plan.pairs[i].meeting) {
            faults += "\n  pair " + QByteArray::number(static_cast<int>(i)) +
                      (seen ? ": a meeting seen where none was due" : ": its meeting not seen");
            if (pair.meetingSeenMs > 0) {
                faults += " (tadpoles swimming away seen from " +
                          QByteArray::number(pair.meetingSeenMs - pair.dealtMs, 'f', 0) + " to " +
                          QByteArray::number(pair.meetingLastSeenMs - pair.dealtMs, 'f', 0) +
                          " ms after its deal)";
            }
        }
    }
    return faults;
}
