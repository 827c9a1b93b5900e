// The sound switch in the Parents menu against a real sound server. Switched off at an earlier
// run, the game plays a whole game without reaching the server at all and keeps its pace;
// switched off from the menu while the end sound plays, the sound stops at once.
#include "MutedGameTest.h"

#include "FallWatch.h"
#include "GameWindow.h"
#include "Play.h"
#include "RhythmChecks.h"
#include "SoundAnalysis.h"
#include "Watchers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>
#include <cstdio>
#include <map>

namespace {

const QString kLeaderboard = QStringLiteral("排行榜");
// The end sound at the leaderboard, and the rate that tells its stream from a meeting's.
constexpr double kEndSoundMs = 2000;
constexpr int kEndSoundRate = 11025;
constexpr double kEndSoundNearWindowMs = 500;
// A parent who switches the sound off expects silence now, not at the end of the sound.
constexpr double kSilentWithinMs = 150;
// Two ticks at the Low level's 2 s each, after the pair first showed; reading the screen on a
// busy machine may leave a row unmeasured.
constexpr double kLongestWatchMs = 9000;
// Time enough before the end sound would end by itself for its cut-off to be seen.
constexpr double kLeastPlayLeftMs = 300;

// Where the game keeps its settings: QSettings' file for the organisation and the program,
// both "Pondwise", under the configuration folder GameWindow gives the game.
QString settingsFile(const GameWindow& window) {
    return window.listFolder() + QStringLiteral("/config/Pondwise/Pondwise.conf");
}

// Whether the game has a connection to the sound server, under the name it connects with.
bool gameIsAClientOfTheServer() {
    return runCommand(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("clients")})
        .contains(QStringLiteral("application.name = \"Pondwise\""));
}

double seconds(std::size_t samples) {
    return static_cast<double>(samples) / sound::kRate;
}

// When each of the server's playback streams went, from `pactl subscribe`.
class StreamEndWatch : public QObject {
  public:
    StreamEndWatch() {
        QObject::connect(&subscribe_, &QProcess::readyReadStandardOutput, this, [this] { read(); });
    }
    ~StreamEndWatch() override { stop(); }
    StreamEndWatch(const StreamEndWatch&) = delete;
    StreamEndWatch& operator=(const StreamEndWatch&) = delete;

    bool start() {
        subscribe_.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
        return subscribe_.waitForStarted();
    }
    void stop() {
        if (subscribe_.state() == QProcess::NotRunning) {
            return;
        }
        read();
        subscribe_.terminate();
        if (!subscribe_.waitForFinished(2000)) {
            subscribe_.kill();
            subscribe_.waitForFinished();
        }
    }
    // When stream `id` went; negative while it has not.
    [[nodiscard]] double endOf(int id) const {
        const auto found = ends_.find(id);
        return found == ends_.end() ? -1 : found->second;
    }

  private:
    void read() {
        static const QRegularExpression removed(
            QStringLiteral("^Event 'remove' on sink-input #(\\d+)"));
        pending_ += subscribe_.readAllStandardOutput();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QRegularExpressionMatch match =
                removed.match(QString::fromUtf8(pending_.left(end)));
            pending_.remove(0, end + 1);
            if (match.hasMatch()) {
                ends_.emplace(match.captured(1).toInt(), nowMs());
            }
        }
    }

    QProcess subscribe_;
    QByteArray pending_;
    std::map<int, double> ends_;
};

// Waits, with the watchers reading, until `done` or `ms` have passed.
template <typename Done> bool waitUntil(Done done, double ms) {
    const double until = nowMs() + ms;
    while (!done() && nowMs() < until) {
        waitMs(10);
    }
    return done();
}

} // namespace

// The switch left off at an earlier run: a whole demonstration game, its end sound included,
// and not one stream or connection reaches the server, nothing is heard, and the falling pair
// keeps the pace it has with sound.
void MutedGameTest::switchedOffBeforeTheGame() {
    GameWindow window;
    {
        QSettings settings(settingsFile(window), QSettings::IniFormat);
        settings.setValue(QStringLiteral("sound/on"), false);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    QVERIFY(QFile::exists(settingsFile(window)));
    WindowWatch windows;
    StreamWatch streams;
    SinkRecording recording(channels_);
    QVERIFY2(windows.start(), "xev did not start");
    QVERIFY2(streams.start(), "pactl subscribe did not start");
    QVERIFY2(recording.start(), "parec recorded nothing");
    QVERIFY2(window.start(), "the game's window did not appear");

    const double startMs = nowMs();
    window.chooseDemonstration();
    FallWatch watch(window);
    watch.watch(kLongestWatchMs,
                [&] { return ticksAfter(tickSpans(watch.falls()), startMs) >= 2; });
    QVERIFY2(dropPairsUntilTheLeaderboard(windows), "the game did not end");
    // Long enough for the end sound to have been heard, had it been played.
    waitMs(kEndSoundMs + 500);
    recording.stop();
    streams.stop();

    const std::vector<WindowShown> leaderboards = windows.shown(kLeaderboard);
    QCOMPARE(leaderboards.size(), std::size_t{1});
    QVERIFY2(window.isRunning(), "the game is gone");
    QVERIFY2(streams.starts().empty(),
             qPrintable(QStringLiteral("%1 streams were opened").arg(streams.starts().size())));
    QVERIFY2(!gameIsAClientOfTheServer(), "the game connected to the sound server");

    const std::vector<float> samples = recording.firstChannel();
    const std::size_t heardUntil = sound::audibleUntil(samples, 0, samples.size());
    std::printf("recorded %.1f s: audible until %.3f s, %zu full-scale samples\n",
                seconds(samples.size()), seconds(heardUntil), sound::countClipped(samples));
    QVERIFY2(recording.msAt(0) < startMs &&
                 recording.msAt(samples.size()) > leaderboards.front().ms + kEndSoundMs,
             "the recording does not cover the game and its end sound");
    QCOMPARE(heardUntil, std::size_t{0});

    const std::vector<TickSpan> spans = tickSpans(watch.falls());
    std::printf("%s\n", describe(spans).constData());
    QVERIFY2(keptItsRhythm(spans) && ticksAfter(spans, startMs) >= 2, describe(spans));

    // The game only read the switch.
    QCOMPARE(QSettings(settingsFile(window), QSettings::IniFormat)
                 .value(QStringLiteral("sound/on"))
                 .toBool(),
             false);
}

// The sound on, as at a first run: the end sound plays at the leaderboard, and the sound is
// switched off from the Parents menu while it plays. Its stream goes and the server's output
// falls silent within a moment of the key that chose the item; nothing plays after.
void MutedGameTest::switchedOffWhileTheEndSoundPlays() {
    GameWindow window;
    WindowWatch windows;
    StreamWatch streams;
    StreamEndWatch ends;
    SinkRecording recording(channels_);
    QVERIFY2(windows.start(), "xev did not start");
    QVERIFY2(streams.start() && ends.start(), "pactl subscribe did not start");
    QVERIFY2(recording.start(), "parec recorded nothing");
    QVERIFY2(window.start(), "the game's window did not appear");

    window.chooseDemonstration();
    QVERIFY2(dropPairsUntilTheLeaderboard(windows), "the game did not end");
    // A reward earned during the game plays the same sound: the end sound is the one that
    // comes with the leaderboard.
    const double leaderboardMs = windows.shown(kLeaderboard).front().ms;
    const auto endSoundStarted = [&] {
        const std::vector<StreamStart> starts = streams.startsAtRate(kEndSoundRate);
        return !starts.empty() && starts.back().ms >= leaderboardMs - kEndSoundNearWindowMs;
    };
    QVERIFY2(waitUntil(endSoundStarted, 1000), "no end sound at the leaderboard");
    const StreamStart endSound = streams.startsAtRate(kEndSoundRate).back();
    // The connection probe of the test above sees a game that plays.
    QVERIFY(gameIsAClientOfTheServer());

    // Alt and Enter open the Start menu, Left goes round to the Parents menu at its first
    // item, the practice report; Down reaches the sound switch, and Enter chooses it.
    window.focus();
    window.keys({QStringLiteral("alt")});
    waitMs(200);
    window.keys({QStringLiteral("Return"), QStringLiteral("Left")});
    waitMs(300);
    window.keys({QStringLiteral("Down")});
    waitMs(150);
    QProcess choose;
    const double clickMs = nowMs();
    choose.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const double naturalEndMs = endSound.ms + kEndSoundMs;
    waitMs(std::max(naturalEndMs - nowMs(), 0.0) + 700);
    choose.waitForFinished(3000);
    recording.stop();
    streams.stop();
    ends.stop();

    const double endMs = ends.endOf(endSound.id);
    std::printf("end sound's stream opened at %.0f ms; sound switched off %.0f ms later; the "
                "stream went %.0f ms after that\n",
                endSound.ms, clickMs - endSound.ms, endMs - clickMs);
    QVERIFY2(naturalEndMs - clickMs >= kLeastPlayLeftMs,
             "the menu was reached too late to cut the end sound off");
    QVERIFY2(endMs >= 0, "the end sound's stream never went");
    QVERIFY2(endMs >= clickMs, "the end sound's stream had gone before the switch");
    QVERIFY2(endMs - clickMs <= kSilentWithinMs, "the end sound's stream stayed");
    QVERIFY2(streams.starts().back().ms < clickMs, "a stream was opened after the switch");
    QCOMPARE(QSettings(settingsFile(window), QSettings::IniFormat)
                 .value(QStringLiteral("sound/on"))
                 .toBool(),
             false);

    // Heard before the switch, and silent from a moment after it to past the sound's own end.
    // The recording's clock tells when the server mixed the samples, a little ahead of playing
    // them.
    const std::vector<float> samples = recording.firstChannel();
    const std::size_t opened = recording.sampleAt(endSound.ms);
    const std::size_t beforeClick = recording.sampleAt(clickMs - 100);
    const std::size_t afterClick = recording.sampleAt(clickMs + kSilentWithinMs);
    const std::size_t heardUntil = sound::audibleUntil(samples, opened, samples.size());
    std::printf("end sound heard until %.0f ms after the switch; recorded until %.0f ms after "
                "it\n",
                recording.msAt(heardUntil) - clickMs, recording.msAt(samples.size()) - clickMs);
    QVERIFY2(sound::audibleUntil(samples, opened, beforeClick) > opened,
             "the end sound was not heard before the switch");
    QVERIFY2(recording.msAt(samples.size()) > naturalEndMs, "the recording stopped early");
    QCOMPARE(sound::audibleUntil(samples, afterClick, samples.size()), afterClick);
}
