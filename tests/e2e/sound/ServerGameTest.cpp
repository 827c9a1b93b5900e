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
constexpr double kLeastCorrelation = 0.9;
// A sound the server spoiled (a graph cycle PipeWire dropped on a busy machine, at its start or in
// its middle) matches the asset only in parts; it must still be clearly the right sound, where
// another sound or noise matches at about 0.
constexpr double kLeastCorrelationSpoiled = 0.5;
constexpr double kRewardLengthToleranceMs = 50;
// A sound heard up to the next one ends where that one starts, give or take a 5 ms block.
constexpr double kCutToleranceMs = 10;
constexpr double kMostLingering = 0.2;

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
    window_ = std::make_unique<GameWindow>();
    recording_ = std::make_unique<SinkRecording>(monitor_.channels);
    QVERIFY2(windows_.start(), "xev did not start");
    QVERIFY2(streams_.start(), "pactl subscribe did not start");
    QVERIFY2(recording_->start(), "parec recorded nothing");
    QVERIFY2(window_->start(), "the game's window did not appear");

    window_->chooseDemonstration();
    const double startMs = nowMs();
    dropPairsUntilTheLeaderboard(windows_);
    const std::vector<WindowShown> shown = windows_.shown(kLeaderboard);
    QVERIFY2(!shown.empty(), "the game did not end within 30 s of dropping pairs");
    endMs_ = shown.front().ms;
    std::printf("game ended after %.1f s of dropping pairs; the leaderboard window at %.0f ms\n",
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
// is heard.
void ServerGameTest::streamsPlayTheGameSounds() {
    QVERIFY(!heard_.empty());
    for (const Heard& h : heard_) {
        QVERIFY2(h.sound != 0, "a stream of unknown rate" + describe(heard_));
        QVERIFY2(h.found, "a stream not heard" + describe(heard_));
    }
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

// At a meeting the meeting sound is heard, from its start and as far as it plays before the
// next sound, each time on its own; none is spoiled but as the server itself may spoil one (see
// MonitorTraits).
void ServerGameTest::meetingSoundsHeard() {
    int meetings = 0;
    int spoiled = 0;
    for (const Heard& h : heard_) {
        if (h.sound != kMeetingSound) {
            continue;
        }
        ++meetings;
        std::printf("meeting sound: correlation %.3f, heard %.0f ms%s, %.0f ms after the stream "
                    "was announced, the first %.0f ms not recorded\n",
                    h.correlation, h.heardMs, h.cutOff ? " (cut off)" : "", h.onsetMs - h.stream.ms,
                    h.lostStartMs);
        QVERIFY2(h.found && h.lostStartMs <= monitor_.mostUnrecordedStartMs, describe(heard_));
        const bool outOfPlace = h.lostStartMs > monitor_.usualUnrecordedStartMs;
        if (outOfPlace || h.correlation < kLeastCorrelation) {
            std::printf("  spoiled: %s\n",
                        outOfPlace ? "heard out of place at its start" : "not heard clean");
            QVERIFY2(h.correlation >= kLeastCorrelationSpoiled, describe(heard_));
            ++spoiled;
        }
        if (!h.cutOff) {
            QVERIFY2(h.heardMs >= gameSound(kMeetingSound).lengthMs() - kRewardLengthToleranceMs,
                     describe(heard_));
        }
    }
    if (meetings == 0) {
        QSKIP("no meeting in this game");
    }
    QVERIFY2(spoiled <= monitor_.spoiledSoundsAllowed, describe(heard_));
}

// A new sound cuts off the one still playing: the old one is not heard under the new one.
void ServerGameTest::newSoundCutsOffTheOld() {
    int cuts = 0;
    for (const Heard& h : heard_) {
        if (!h.cutOff) {
            continue;
        }
        ++cuts;
        std::printf("sound %d cut off after %.0f ms, lingering %.3f\n", h.sound, h.playedMs,
                    h.lingering);
        QVERIFY2(h.lingering <= kMostLingering, describe(heard_));
        // It stops where the new one starts, or earlier by as long as the new one takes to be
        // heard.
        QVERIFY2(h.heardMs <= h.playedMs + kCutToleranceMs &&
                     h.heardMs >= h.playedMs - kLongestStartDelayMs,
                 describe(heard_));
    }
    if (cuts == 0) {
        QSKIP("no sound started while another was playing in this game");
    }
}

// Between the sounds the output is silent: no stream left open buzzes at full scale.
void ServerGameTest::noBuzzBetweenSounds() {
    const std::size_t clipped = clippedBetweenSounds(samples_, heard_);
    std::printf("%zu full-scale samples between the sounds\n", clipped);
    QCOMPARE(clipped, std::size_t{0});
}
