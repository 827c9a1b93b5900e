// The Qt platform under the rules: pauses that keep the window painted and end at once when the
// window goes, sounds whose waits are bounded by their length where no audio output exists, a
// tick that follows Timer1, and chance that is fresh each run.
#include "QtPlatform.h"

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

class PaintCounter : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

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
    // A pause lasts as long as asked, while timers and painting go on.
    void sleepWaitsTheAskedTime() {
        SoundPlayer sounds;
        QtPlatform platform(sounds);
        int ticks = 0;
        QTimer other;
        connect(&other, &QTimer::timeout, this, [&] { ++ticks; });
        other.start(10);
        QElapsedTimer clock;
        clock.start();
        platform.Sleep(300);
        QVERIFY(clock.elapsed() >= 295);
        QVERIFY(clock.elapsed() < 600);
        QVERIFY(ticks > 5);
    }

    // The window going away ends a pause at once, and every later one too.
    void stopEndsPausesAtOnce() {
        SoundPlayer sounds;
        QtPlatform platform(sounds);
        QTimer::singleShot(50, this, [&] { platform.stopForGood(); });
        QElapsedTimer clock;
        clock.start();
        platform.Sleep(5000);
        QVERIFY(clock.elapsed() < 1000);
        clock.restart();
        platform.Sleep(5000);
        platform.PlaySound(pondwise::kRewardSound, true);
        QVERIFY(clock.elapsed() < 100);
    }

    // The reward sound holds the game for its own two seconds, and no longer, also where no
    // audio output exists to report its end; the meeting sound returns at once.
    void soundWaitsAreBoundedByTheirLength() {
        SoundPlayer sounds;
        QtPlatform platform(sounds);
        const int length = pondwise::catalogue::soundDurationMs(
            pondwise::catalogue::sound(pondwise::kRewardSound));
        QVERIFY(length >= 1900 && length <= 2100);
        QElapsedTimer clock;
        clock.start();
        platform.PlaySound(pondwise::kMeetingSound, false);
        QVERIFY(clock.elapsed() < 200);
        clock.restart();
        platform.PlaySound(pondwise::kRewardSound, true);
        QVERIFY2(clock.elapsed() >= length - 5 && clock.elapsed() < length + 500,
                 qPrintable(QString::number(clock.elapsed())));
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
        platform.PlaySound(pondwise::kRewardSound, false);
        platform.PlaySound(pondwise::kMeetingSound, false);
        QVERIFY(clock.elapsed() < 200);
        QCOMPARE(*log, (QStringList{QStringLiteral("start 11025"), QStringLiteral("start 22050")}));
    }

    // The game tick follows Timer1: on counts its interval anew, off stops it, and nothing
    // starts it once the window has gone.
    void tickFollowsTimer1() {
        SoundPlayer sounds;
        QtPlatform platform(sounds);
        int ticks = 0;
        platform.setTickHandler([&] { ++ticks; });
        platform.TimerChanged({true, 50});
        QVERIFY(platform.tickTimer().isActive());
        QCOMPARE(platform.tickTimer().interval(), 50);
        QCOMPARE(platform.tickTimer().timerType(), Qt::PreciseTimer);
        QTRY_VERIFY(ticks >= 3);
        platform.TimerChanged({false, 50});
        QVERIFY(!platform.tickTimer().isActive());
        const int stoppedAt = ticks;
        QTest::qWait(120);
        QCOMPARE(ticks, stoppedAt);
        platform.stopForGood();
        platform.TimerChanged({true, 50});
        QVERIFY(!platform.tickTimer().isActive());
    }

    // Letting events run paints the board first, so that each step of the end sweep is seen.
    void doEventsPaintsTheView() {
        SoundPlayer sounds;
        QtPlatform platform(sounds);
        PaintCounter view;
        view.resize(50, 50);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        platform.setView(&view);
        const int before = view.paints;
        platform.DoEvents();
        QCOMPARE(view.paints, before + 1);
        platform.DoEvents();
        QCOMPARE(view.paints, before + 2);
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
