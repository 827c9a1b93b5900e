// The parents' 备份与恢复… window over a real record: what it lists, a restore that can be undone
// from the same list, and a file that is not a record refused before anything is asked or done.
#include "BackupWindow.h"

#include "ParentsMenu.h"
#include "RecordFiles.h"
#include "TempFolder.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace pondwise;

namespace {

// What the window asked and said, and the answers it is given.
struct Dialogue {
    std::optional<std::filesystem::path> file;
    bool yes = true;
    QStringList asked;
    QStringList told;

    void attach(BackupWindow& window) {
        window.setAskers([this](bool) { return file; },
                         [this](const QString& question) {
                             asked << question;
                             return yes;
                         },
                         [this](const QString& message) { told << message; });
    }
};

int Games(PracticeRecorder& recorder) {
    int games = -1;
    recorder.withStore([&games](RecordAccess& store) { games = store.gameCount(); });
    return games;
}

void PlayGame(PracticeRecorder& recorder) {
    recorder.GameStarted(2, 0);
    recorder.PairLanded(SomePair(1), 30);
    recorder.GameFinished(30);
    recorder.waitUntilWritten();
}

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    return lines;
}

} // namespace

class BackupWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void comesAfterTheParentsOtherItems() {
        TempFolder folder;
        ParentsMenu run(folder.path() / "practice.sqlite3");
        const int before = static_cast<int>(run.menu.actions().size());
        BackupMenuItem item(&run.menu, run.recorder, {}, nullptr);
        QCOMPARE(run.menu.actions().size(), before + 1);
        QCOMPARE(run.menu.actions().last(), item.item());
        QCOMPARE(item.item()->text(), u"备份与恢复…"_qs);
        item.item()->trigger();
        QVERIFY(item.window() != nullptr && item.window()->isVisible());
    }

    // Each backup by its date, its children and its games; a restore from it keeps the record as
    // it stood, listed too, and restoring that one undoes the first.
    void restoresAChosenBackupAndUndoesIt() {
        TempFolder folder;
        const auto record = folder.path() / "practice.sqlite3";
        std::int64_t now = 1798794000000; // 2027-01-01 09:00 UTC
        PracticeRecorder recorder(record, [&now] { return now; });
        recorder.withStore([](RecordAccess& store) { store.addChild("小红"); });
        PlayGame(recorder);
        now += 26 * 3600 * 1000;
        PlayGame(recorder);
        PlayGame(recorder);
        QCOMPARE(Games(recorder), 3);

        bool restoredSaid = false;
        BackupWindow window(recorder, [&restoredSaid] { restoredSaid = true; });
        Dialogue dialogue;
        dialogue.attach(window);
        const QStringList listed = Lines(window.backups());
        QCOMPARE(listed.size(), 2);
        const QString when =
            QDateTime::fromMSecsSinceEpoch(now).toString(u"yyyy 年 M 月 d 日 HH:mm"_qs);
        QCOMPARE(listed[0], when + u" · 小朋友、小红 · 2 局"_qs);
        QVERIFY2(listed[1].endsWith(u" · 小朋友、小红 · 1 局"_qs), qPrintable(listed[1]));

        window.backups()->setCurrentRow(1);
        window.restoreButton()->click();
        QCOMPARE(dialogue.asked.size(), 1);
        QVERIFY2(dialogue.asked[0].contains(listed[1]), qPrintable(dialogue.asked[0]));
        QVERIFY2(dialogue.told.last().contains(u"已恢复"_qs), qPrintable(dialogue.told.last()));
        QVERIFY(restoredSaid);
        QCOMPARE(Games(recorder), 1);

        const QStringList after = Lines(window.backups());
        QCOMPARE(after.size(), 3);
        QVERIFY2(after[0].contains(u"3 局（恢复之前的记录）"_qs), qPrintable(after[0]));
        window.backups()->setCurrentRow(0);
        window.restoreButton()->click();
        QCOMPARE(Games(recorder), 3);
        QCOMPARE(IntegrityOf(record), std::string("ok"));
    }

    // Refused before the parent is asked anything, and the record is as it was.
    void refusesAFileThatIsNoRecord() {
        TempFolder folder;
        const auto record = folder.path() / "practice.sqlite3";
        MakeRecord(record, 4);
        const auto notes = folder.path() / "notes.sqlite3";
        TempFolder::WriteBytes(notes, "SQLite format 3 -- not really");
        PracticeRecorder recorder(record);
        BackupWindow window(recorder, {});
        Dialogue dialogue;
        dialogue.file = notes;
        dialogue.attach(window);
        QCOMPARE(Games(recorder), 4); // the record open, as while the game runs
        const auto before = Snapshot(folder.path());
        window.restoreFromFile();
        QVERIFY(dialogue.asked.isEmpty());
        QCOMPARE(dialogue.told.size(), 1);
        QVERIFY2(dialogue.told[0].contains(u"不是一份完好的 Pondwise 练习记录"_qs) &&
                     dialogue.told[0].contains(QString::fromStdString(notes.string())),
                 qPrintable(dialogue.told[0]));
        QCOMPARE(Games(recorder), 4);
        QCOMPARE(ChangedNames(before, Snapshot(folder.path())), std::string());
    }

    // A copy where the parent chose, which a restore then takes back.
    void backsUpToAChosenFile() {
        TempFolder folder;
        const auto record = folder.path() / "data" / "practice.sqlite3";
        MakeRecord(record, 5);
        PracticeRecorder recorder(record);
        BackupWindow window(recorder, {});
        Dialogue dialogue;
        dialogue.file = folder.path() / "U 盘" / "practice backup.sqlite3";
        std::filesystem::create_directories(dialogue.file->parent_path());
        dialogue.attach(window);
        window.backUpToFile();
        QVERIFY2(dialogue.told.last().contains(u"已备份到"_qs), qPrintable(dialogue.told.last()));
        const auto copy = ReadSoundRecord(*dialogue.file);
        QVERIFY(copy.has_value());
        QCOMPARE(copy->games, 5);
    }
};

QTEST_MAIN(BackupWindowTest)
#include "BackupWindowTest.moc"
