// The Qt platform under the rules: a clock and one timer that wakes the rules at the moment they
// ask for, sounds that start at once and tell their length where no audio output exists, and
// chance that is fresh each run.
#include "QtPlatform.h"

#include "DisplayModel.h"
#include "FakeSoundOutput.h"
#include "SoundPlayer.h"
#include "WavPcm.h"
#include "catalogue/AssetCatalogue.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>
#include <set>
#include <vector>

using pondwise::QtPlatform;
using pondwise::SoundPlayer;

namespace {

std::vector<int> draws(QtPlatform& platform, int count, int bound) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(platform.Random(bound));
    }
    return values;
}

} // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

  private slots:
    // The rules are woken at the moment asked for, not before, while other timers go on; a new
    // moment replaces the old one, and none stops the timer.
    void wakesAtTheAskedMoment() {
        SoundPlayer sounds;
        QtPlatform platform(sounds);
        QCOMPARE(platform.wakeTimer().timerType(), Qt::PreciseTimer);
        std::vector<pondwise::Millis> wokenAt;
        platform.setWakeHandler([&] { wokenAt.push_back(platform.Now()); });
        int ticks = 0;
        QTimer other;
        connect(&other, &QTimer::timeout, this, [&] { ++ticks; });
        other.start(10);
        const pondwise::Millis asked = platform.Now() + 300;
        platform.wakeAt(platform.Now() + 5000);
        platform.wakeAt(asked);
        QTRY_COMPARE_WITH_TIMEOUT(wokenAt.size(), std::size_t{1}, 1000);
        QVERIFY(wokenAt[0] >= asked);
        QVERIFY(wokenAt[0] < asked + 300);
        QVERIFY(ticks > 5);
        platform.wakeAt(platform.Now() + 50);
        platform.wakeAt(std::nullopt);
        QVERIFY(!platform.wakeTimer().isActive());
        QTest::qWait(120);
        QCOMPARE(wokenAt.size(), std::size_t{1});
        // A moment that has passed wakes the rules as soon as the event loop runs.
        platform.wakeAt(platform.Now() - 100);
        QTRY_COMPARE_WITH_TIMEOUT(wokenAt.size(), std::size_t{2}, 200);
    }

    // A sound starts at once and tells its own length, the reward's two seconds included, also
    // where no audio output exists to report its end.
    void soundsStartAtOnceAndTellTheirLength() {
        SoundPlayer sounds;
        QtPlatform platform(sounds);
        const int length = pondwise::catalogue::soundDurationMs(
            pondwise::catalogue::sound(pondwise::kRewardSound));
        QVERIFY(length >= 1900 && length <= 2100);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(platform.PlaySound(pondwise::kRewardSound), length);
        QVERIFY(platform.PlaySound(pondwise::kMeetingSound) > 0);
        QVERIFY(clock.elapsed() < 200);
    }

    // A new sound goes to the output while the old one still plays, and the output is told
    // to cut that one off: the start of the next sound, with nothing waited for in between.
    // (That the output then stops the old sound is checked against a real sound server by the
    // end-to-end sound tests.)
    void aNewSoundCutsOffTheOld() {
        const auto log = std::make_shared<QStringList>();
        SoundPlayer sounds(std::make_unique<FakeSoundOutput>(log));
        QtPlatform platform(sounds);
        QElapsedTimer clock;
        clock.start();
        platform.PlaySound(pondwise::kRewardSound);
        platform.PlaySound(pondwise::kMeetingSound);
        QVERIFY(clock.elapsed() < 200);
        QCOMPARE(*log, (QStringList{QStringLiteral("start 11025"), QStringLiteral("start 22050")}));
    }

    // Draws stay in [0, bound), reach every value, and differ from one run to the next.
    void drawsAreUniformAndFreshEachRun() {
        SoundPlayer sounds;
        QtPlatform first(sounds);
        QtPlatform second(sounds);
        std::vector<int> counts(9, 0);
        for (int value : draws(first, 9000, 9)) {
            QVERIFY(value >= 0 && value < 9);
            ++counts[static_cast<std::size_t>(value)];
        }
        for (int count : counts) {
            QVERIFY2(count > 800 && count < 1200, qPrintable(QString::number(count)));
        }
        QCOMPARE(first.Random(1), 0);
        QVERIFY(draws(first, 20, 1000) != draws(second, 20, 1000));
    }

    // The built-in sounds are PCM WAV files that the player can hand to the audio output.
    void builtInSoundsParse_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("sampleRate");
        QTest::newRow("meeting") << 104 << 22050;
        QTest::newRow("reward") << 106 << 11025;
    }
    void builtInSoundsParse() {
        QFETCH(int, number);
        QFETCH(int, sampleRate);
        const QByteArray wav = pondwise::catalogue::sound(number);
        const auto pcm = pondwise::parseWav(wav);
        QVERIFY(pcm.has_value());
        QCOMPARE(pcm->sampleRate, sampleRate);
        QCOMPARE(pcm->channels, 1);
        QCOMPARE(pcm->bitsPerSample, 8);
        QCOMPARE(pcm->durationMs(), pondwise::catalogue::soundDurationMs(wav));
    }

    // Sounds go out as signed 16-bit samples: 8-bit ones are widened around their centre, and
    // 16-bit ones pass unchanged.
    void samplesAreWidenedToSigned16() {
        pondwise::WavPcm narrow{1, 8000, 8, QByteArray::fromHex("00 80 ff 7f 81")};
        QCOMPARE(pondwise::toSigned16(narrow), QByteArray::fromHex("0080 0000 007f 00ff 0001"));
        pondwise::WavPcm wide{1, 8000, 16, QByteArray::fromHex("3412 cdab")};
        QCOMPARE(pondwise::toSigned16(wide), wide.samples);
    }

    // Bytes that are no PCM WAV play nothing, whatever is wrong with them.
    void damagedSoundsAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = pondwise::catalogue::sound(104);
        QByteArray compressed = good;
        compressed[20] = 2; // format tag: ADPCM
        QByteArray noData = good.left(36);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not RIFF") << QByteArray("RIFX").append(good.mid(4));
        QTest::newRow("compressed") << compressed;
        QTest::newRow("no data chunk") << noData;
        QTest::newRow("header only") << good.left(12);
    }
    void damagedSoundsAreRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!pondwise::parseWav(bytes).has_value());
    }

    // A data chunk that claims more than the file holds gives what is there.
    void truncatedSoundKeepsWhatIsThere() {
        const QByteArray good = pondwise::catalogue::sound(104);
        const auto whole = pondwise::parseWav(good);
        const auto cut = pondwise::parseWav(good.left(good.size() - 1000));
        QVERIFY(whole && cut);
        QCOMPARE(cut->samples.size(), whole->samples.size() - 1000);
    }
};

QTEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
