// One demonstration game through a real sound server, recorded from the server's output: pairs
// are dropped with the Down key until the game ends, and what the game played, and what came
// out, is set against what happened on the screen.
#include "ServerGameTest.h"

#include "GameWindow.h"
#include "Hearing.h"
#include "Play.h"
#include "SoundAnalysis.h"

#include <QFile>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

const QString kLeaderboard = QStringLiteral("排行榜");
// A second ending, where the game goes on after its end, has come 3 to 5 s after the first.
constexpr double kListenAfterEndMs = 8000;
constexpr double kRewardNearWindowMs = 500;
// The figures beside each bound are the spread of 10 clean games on each server (PulseAudio,
// PipeWire) and 8 more at a heavier load, on two cores shared with two other developers'
// builds.
// Every sound matches its file at 0.991 to 1.000 where heard whole from its start; noise 6 dB
// below the signal already brings it under 0.9.
constexpr double kLeastCorrelation = 0.98;
// The end sound is heard 1985 ms of its 2000 (the last 5 ms block is below the faint level).
constexpr double kRewardLengthToleranceMs = 50;
// A meeting sound heard whole is heard 748 ms of its 750 in every game: neither a tail nor a
// loop after its end passes.
constexpr double kMostOverLengthMs = 30;
// A meeting sound starts where tadpoles were first seen swimming away: measured -98 to +126 ms
// (the recording's clock tells when the server mixed the samples; the screen is read a look
// late, later for a pair dropped by keys sent during the last pause). Twice that, and still a
// quarter of the half-second pause that parts two meetings.
constexpr double kHeardBeforeSeenMs = 200;
constexpr double kHeardAfterSeenMs = 250;
// Of a sound cut off, what is left beside the next one kGoneWithinMs after it starts: measured
// at most 0.029 of itself; at most 0.1 (-20 dB) passes.
constexpr double kMostLeftAfterCut = 0.1;
// Between the sounds the server's output stays below this, in every 10 ms: measured digital
// silence, once -110.7 dBFS.
// Between the sounds the server's output stays below this, in every 10 ms.
constexpr double kSilenceDbfs = -60;

QByteArray describe(const std::vector<Heard>& heard) {
    QByteArray text;
    for (const Heard& h : heard) {
        text += QByteArrayLiteral("\n  stream #%1 at %2 ms, %3 Hz: sound %4")
                    .replace("%1", QByteArray::number(h.stream.id))
                    .replace("%2", QByteArray::number(h.stream.ms, 'f', 0))
                    .replace("%3", QByteArray::number(h.stream.rate))
                    .replace("%4", QByteArray::number(h.sound));
        if (!h.found) {
            text += QByteArrayLiteral(", not heard (best correlation %1)")
                        .replace("%1", QByteArray::number(h.correlation, 'f', 3));
            continue;
        }
        text += QByteArrayLiteral(
                    " heard from %1 ms, correlation %2, heard %3 ms, the first %4 ms not recorded")
                    .replace("%1", QByteArray::number(h.onsetMs, 'f', 0))
                    .replace("%2", QByteArray::number(h.correlation, 'f', 3))
                    .replace("%3", QByteArray::number(h.heardMs, 'f', 0))
                    .replace("%4", QByteArray::number(h.lostStartMs, 'f', 0));
        for (const sound::Break& b : h.breaks) {
            const double movedMs = static_cast<double>(b.moved) * 1000.0 / sound::kRate;
            text +=
                QByteArrayLiteral(", at %1 ms into it %2")
                    .replace("%1", QByteArray::number(
                                       static_cast<double>(b.at) * 1000.0 / sound::kRate, 'f', 0))
                    .replace("%2", movedMs > 0 ? QByteArray::number(movedMs, 'f', 1) +
                                                     " ms too many (a gap, or a part twice)"
                                               : QByteArray::number(-movedMs, 'f', 1) +
                                                     " ms of it missing");
        }
    }
    return text;
}

// With SOUND_TEST_RECORDING set, the analysed channel is written there (32-bit float, 44100 Hz)
// to be listened to or looked at after a failure.
void keepRecording(const std::vector<float>& samples) {
    const QString path = qEnvironmentVariable("SOUND_TEST_RECORDING");
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::WriteOnly)) {
        file.write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<qint64>(samples.size() * sizeof(float)));
    }
}

} // namespace

ServerGameTest::ServerGameTest(const MonitorTraits& monitor) : monitor_(monitor) {}

ServerGameTest::~ServerGameTest() = default;

void ServerGameTest::initTestCase() {
    window_ = std::make_unique<GameWindow>(false, GameWindow::Build::Scripted);
    recording_ = std::make_unique<SinkRecording>(monitor_.channels);
    plan_ = planScriptedGame();
    QVERIFY2(windows_.start(), "xev did not start");
    QVERIFY2(streams_.start(), "pactl subscribe did not start");
    QVERIFY2(recording_->start(), "parec recorded nothing");
    QVERIFY2(window_->start(), "the game's window did not appear");

    const double startMs = nowMs();
    game_ = playScriptedGame(*window_, windows_, plan_);
    QVERIFY2(game_.failure.isEmpty(), game_.failure);
    endMs_ = game_.leaderboardMs;
    std::printf("the scripted game took %.1f s; the leaderboard window at %.0f ms\n",
                (endMs_ - startMs) / 1000, endMs_);

    waitMs(endMs_ + kListenAfterEndMs - nowMs());
    recording_->stop();
    streams_.stop();
    samples_ = recording_->firstChannel();
    keepRecording(samples_);
    std::printf("samples lost (at ms: ms):%s\n", recording_->losses().constData());
    heard_ = hear(*recording_, samples_, streams_.starts());
    std::printf("recorded %.1f s (%.0f ms of it lost), %zu full-scale samples; streams:%s\n",
                static_cast<double>(samples_.size()) / sound::kRate, recording_->lostMs(),
                sound::countClipped(samples_), describe(heard_).constData());
}

// Each stream the game opened plays one of its two sounds, told apart by their rates, and each
// is heard: a meeting sound for each meeting landing, and the end sound.
void ServerGameTest::streamsPlayTheGameSounds() {
    QVERIFY(!heard_.empty());
    for (const Heard& h : heard_) {
        QVERIFY2(h.sound != 0, "a stream of unknown rate" + describe(heard_));
        QVERIFY2(h.found, "a stream not heard" + describe(heard_));
    }
    const auto planned = std::count_if(plan_.pairs.begin(), plan_.pairs.end(),
                                       [](const PlannedPair& p) { return p.meeting; });
    QCOMPARE(std::count_if(heard_.begin(), heard_.end(),
                           [](const Heard& h) { return h.sound == kMeetingSound; }),
             planned);
    QCOMPARE(std::count_if(heard_.begin(), heard_.end(),
                           [](const Heard& h) { return h.sound == kRewardSound; }),
             1);
}

// Landings, meetings, the cascade and the sweep each take the time the rules give them, with
// the sounds tried through the server at each of them.
void ServerGameTest::gameKeptItsPace() {
    QByteArray figures;
    const QByteArray faults = paceFaults(plan_, game_, &figures);
    std::printf("%s\n", figures.constData());
    QVERIFY2(faults.isEmpty(), faults);
    const QByteArray unseen = meetingsSeenFaults(plan_, game_);
    QVERIFY2(unseen.isEmpty(), unseen);
}
// The game ends once: the leaderboard opens once, and neither the game's sounds nor a second
// ending follow it.
void ServerGameTest::gameEndsOnce() {
    QCOMPARE(windows_.shown(kLeaderboard).size(), std::size_t{1});
    QVERIFY2(window_->isRunning(), "the game is gone");
    const auto reward = std::find_if(heard_.begin(), heard_.end(),
                                     [](const Heard& h) { return h.sound == kRewardSound; });
    QVERIFY2(reward != heard_.end(), "no reward sound" + describe(heard_));
    QVERIFY2(std::abs(reward->stream.ms - endMs_) <= kRewardNearWindowMs,
             QByteArray::number(reward->stream.ms - endMs_, 'f', 0) +
                 " ms from the leaderboard window to the reward sound" + describe(heard_));
    QVERIFY2(reward + 1 == heard_.end(), "sounds after the reward sound" + describe(heard_));
}

// The reward sound at the leaderboard is heard whole and undistorted, soon after the window.
void ServerGameTest::rewardSoundHeardWhole() {
    const auto reward = std::find_if(heard_.begin(), heard_.end(),
                                     [](const Heard& h) { return h.sound == kRewardSound; });
    QVERIFY(reward != heard_.end());
    std::printf("reward sound: correlation %.3f, heard %.0f ms (the sound lasts %.0f ms), %zu "
                "full-scale samples (%zu in the sound itself), heard %.0f ms after the "
                "leaderboard window appeared, the first %.0f ms not recorded\n",
                reward->correlation, reward->heardMs, gameSound(kRewardSound).lengthMs(),
                reward->clipped, gameSound(kRewardSound).clipped, reward->onsetMs - endMs_,
                reward->lostStartMs);
    QVERIFY2(reward->correlation >= kLeastCorrelation, describe(heard_));
    QVERIFY2(reward->lostStartMs <= monitor_.mostUnrecordedStartMs, describe(heard_));
    QVERIFY2(std::abs(reward->heardMs - gameSound(kRewardSound).lengthMs()) <=
                 kRewardLengthToleranceMs,
             describe(heard_));
    // Resampling the sound's loudest peaks overshoots full scale, differently from one server's
    // resampler to another's (PipeWire resamples twice); a distorted output clips far more.
    QVERIFY(reward->clipped <= 2 * gameSound(kRewardSound).clipped);
}

// Each meeting seen on the board is heard at that moment, in the order of the landings; every
// meeting sound that plays out is heard whole and clean to its end and no further, and those cut
// off clean up to the next sound. On PipeWire one of them may lack its first few milliseconds
// (see MonitorTraits); at least one is always held to the whole match.
void ServerGameTest::meetingSoundsHeardAtTheirMeetings() {
    std::vector<const PlayedPair*> meetings;
    for (std::size_t i = 0; i < plan_.pairs.size(); ++i) {
        if (plan_.pairs[i].meeting) {
            meetings.push_back(&game_.pairs[i]);
        }
    }
    std::vector<const Heard*> sounds;
    for (const Heard& h : heard_) {
        if (h.sound == kMeetingSound) {
            sounds.push_back(&h);
        }
    }
    QCOMPARE(sounds.size(), meetings.size());
    int spoiled = 0;
    int heldWhole = 0;
    for (std::size_t k = 0; k < sounds.size(); ++k) {
        const Heard& h = *sounds[k];
        const double fromSeen = h.onsetMs - meetings[k]->meetingSeenMs;
        std::printf("meeting sound %zu: heard %.0f ms from the meeting seen, correlation %.3f, "
                    "heard %.0f ms%s, the first %.0f ms not recorded\n",
                    k, fromSeen, h.correlation, h.heardMs, h.cutOff ? " (cut off)" : "",
                    h.lostStartMs);
        QVERIFY2(h.found, describe(heard_));
        QVERIFY2(fromSeen >= -kHeardBeforeSeenMs && fromSeen <= kHeardAfterSeenMs,
                 describe(heard_));
        QVERIFY2(h.lostStartMs <= monitor_.mostUnrecordedStartMs, describe(heard_));
        QVERIFY2(h.correlation >= kLeastCorrelation, describe(heard_));
        spoiled += h.lostStartMs > monitor_.usualUnrecordedStartMs ? 1 : 0;
        if (!h.cutOff) {
            const double length = gameSound(kMeetingSound).lengthMs();
            QVERIFY2(h.heardMs >= length - kRewardLengthToleranceMs &&
                         h.heardMs <= length + kMostOverLengthMs,
                     describe(heard_));
            heldWhole += h.lostStartMs <= monitor_.usualUnrecordedStartMs ? 1 : 0;
        }
    }
    QVERIFY2(spoiled <= monitor_.spoiledSoundsAllowed, describe(heard_));
    QVERIFY2(heldWhole >= 1, "no meeting sound heard whole from its start" + describe(heard_));
}

// A new sound cuts off the one still playing: the scripted meetings one straight after another
// start each sound before the last has ended, and the old one is gone a moment after.
void ServerGameTest::newSoundCutsOffTheOld() {
    int cuts = 0;
    for (const Heard& h : heard_) {
        if (!h.cutOff || h.playedMs >= gameSound(h.sound).lengthMs()) {
            continue;
        }
        ++cuts;
        std::printf("sound %d cut off after %.0f ms; %.0f ms later %.3f of it left\n", h.sound,
                    h.playedMs, kGoneWithinMs, h.leftAfterCut);
        QVERIFY2(h.leftAfterCut <= kMostLeftAfterCut, describe(heard_));
    }
    QVERIFY2(cuts >= 1, "no sound started while another was playing" + describe(heard_));
}

// Between the sounds the output is silent: no stream left open hums, buzzes or loops.
void ServerGameTest::silentBetweenSounds() {
    const std::size_t clipped = clippedBetweenSounds(samples_, heard_);
    const double loudest = loudestBetweenSounds(samples_, heard_);
    std::printf("between the sounds: %zu full-scale samples, the loudest 10 ms at %.1f dBFS\n",
                clipped, loudest);
    QCOMPARE(clipped, std::size_t{0});
    QVERIFY2(loudest <= kSilenceDbfs, QByteArray::number(loudest, 'f', 1));
}
