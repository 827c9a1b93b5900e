// The sound library is loaded at the first sound, not at start-up, and a game whose library is
// missing or broken still runs, silent, with every sound as long as with sound, so that the
// game's waits stay as long. Switching the
// sound off cuts off the sound still playing and keeps every length.
#include "DisplayModel.h"
#include "FakeSoundOutput.h"
#include "PrivateLibraryFolders.h"
#include "QtPlatform.h"
#include "SoundPlayer.h"
#include "catalogue/AssetCatalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using pondwise::QtPlatform;
using pondwise::SoundPlayer;

namespace {

bool mapped(const char* libraryName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(libraryName);
}

} // namespace

class SoundLibraryTest : public QObject {
    Q_OBJECT

  private slots:
    // A player switched off before its first sound never loads the library: a muted game
    // costs nothing of the audio stack, and has no sound to cut off.
    void mutedPlayerLoadsNothing() {
        SoundPlayer sounds(QStringList{QStringLiteral(SOUND_LIBRARY_FOLDER)});
        sounds.setMuted(true);
        QCOMPARE(sounds.play(pondwise::kRewardSound),
                 pondwise::catalogue::soundDurationMs(
                     pondwise::catalogue::sound(pondwise::kRewardSound)));
        sounds.setMuted(true);
        QVERIFY(!sounds.hasOutput());
        QVERIFY(!mapped(pondwise::kSoundLibraryFile));
    }

    // Switching the sound off cuts off the sound still playing at once; while off nothing
    // reaches the output and each sound lasts as long as with sound; switching it on again
    // brings back no sound of the past, only the next one.
    void switchingOffCutsTheSoundOff() {
        auto log = std::make_shared<QStringList>();
        SoundPlayer sounds(std::make_unique<FakeSoundOutput>(log));
        QVERIFY(sounds.hasOutput());
        const int rewardLength = sounds.play(pondwise::kRewardSound);
        const int meetingLength = sounds.play(pondwise::kMeetingSound);
        sounds.setMuted(true);
        QCOMPARE(*log, (QStringList{"start 11025", "start 22050", "stop"}));

        QCOMPARE(sounds.play(pondwise::kRewardSound), rewardLength);
        QCOMPARE(sounds.play(pondwise::kMeetingSound), meetingLength);
        sounds.setMuted(false);
        QCOMPARE(*log, (QStringList{"start 11025", "start 22050", "stop"}));
        QCOMPARE(sounds.soundsSent(), 2);

        sounds.play(pondwise::kRewardSound);
        QCOMPARE(log->last(), QStringLiteral("start 11025"));
        QCOMPARE(sounds.soundsSent(), 3);
    }

    // Nothing of the audio stack is in memory before the first sound; the library is found in
    // the program's folder and brings it in then.
    void libraryLoadsAtTheFirstSound() {
        QVERIFY(!mapped("libpulse"));
        SoundPlayer sounds(QStringList{QStringLiteral(SOUND_LIBRARY_FOLDER)});
        QVERIFY(!mapped(pondwise::kSoundLibraryFile));
        QVERIFY(!sounds.hasOutput());
        const int length = sounds.play(pondwise::kMeetingSound);
        QCOMPARE(length, pondwise::catalogue::soundDurationMs(
                             pondwise::catalogue::sound(pondwise::kMeetingSound)));
        QVERIFY(sounds.hasOutput());
        QVERIFY(mapped(pondwise::kSoundLibraryFile));
        QVERIFY(mapped("libpulse"));
    }

    // Without a usable library the sounds are silent and each lasts as long as with sound: the
    // reward sound still tells its two seconds, for which the game waits.
    void missingLibraryKeepsTheWaits_data() {
        QTest::addColumn<QByteArray>("libraryBytes");
        QTest::newRow("no library") << QByteArray();
        QTest::newRow("not a library") << QByteArray("\x7f"
                                                     "ELF broken");
    }
    void missingLibraryKeepsTheWaits() {
        QFETCH(QByteArray, libraryBytes);
        QTemporaryDir folder;
        if (!libraryBytes.isEmpty()) {
            QFile library(QDir(folder.path()).filePath(pondwise::kSoundLibraryFile));
            QVERIFY(library.open(QIODevice::WriteOnly));
            library.write(libraryBytes);
        }
        SoundPlayer sounds(QStringList{folder.path()});
        QtPlatform platform(sounds);
        const int length = pondwise::catalogue::soundDurationMs(
            pondwise::catalogue::sound(pondwise::kRewardSound));
        QElapsedTimer clock;
        clock.start();
        platform.PlaySound(pondwise::kMeetingSound);
        QCOMPARE(platform.PlaySound(pondwise::kRewardSound), length);
        QVERIFY(clock.elapsed() < 200);
        QVERIFY(!sounds.hasOutput());
    }

    // The program looks beside itself first, then in the installed folder of its private
    // libraries.
    void programFolderComesFirst() {
        const QStringList folders = pondwise::privateLibraryFolders();
        QVERIFY(!folders.isEmpty());
        QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
        QVERIFY(folders.size() >= 2);
        QVERIFY2(folders.last().endsWith(QStringLiteral("/pondwise")),
                 qPrintable(folders.join(u' ')));
    }

    // The real library where no sound server answers: every sound looks for one again, and
    // that look never holds the game up. Both sounds return at once, the reward sound telling its
    // own two seconds, sound after sound.
    void noServerKeepsTheWaits() {
        QTemporaryDir runtime;
        qputenv("PULSE_SERVER", QFile::encodeName(runtime.filePath(QStringLiteral("no-server"))));
        SoundPlayer sounds(QStringList{QStringLiteral(SOUND_LIBRARY_FOLDER)});
        QtPlatform platform(sounds);
        const int length = pondwise::catalogue::soundDurationMs(
            pondwise::catalogue::sound(pondwise::kRewardSound));
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            platform.PlaySound(pondwise::kMeetingSound);
            QCOMPARE(platform.PlaySound(pondwise::kRewardSound), length);
            QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
        }
        QVERIFY(sounds.hasOutput());
        qunsetenv("PULSE_SERVER");
    }
};

QTEST_MAIN(SoundLibraryTest)
#include "SoundLibraryTest.moc"
