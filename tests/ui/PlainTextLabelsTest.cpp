// Every label of every window shows its text as it is. Texts come from files, the name box and
// game data; a label that guessed at markup would show "<b>" as bold and load any file named in
// a picture tag.
#include "LeaderboardWindow.h"
#include "MainWindow.h"
#include "RulesWindow.h"
#include "SoundPlayer.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class PlainTextLabelsTest : public QObject {
    Q_OBJECT

  private slots:
    void everyLabelOfEveryWindowIsPlainText() {
        QApplication::setQuitOnLastWindowClosed(false);
        pondwise::SoundPlayer sounds;
        pondwise::MainWindow mainWindow(sounds);
        mainWindow.show();
        mainWindow.startItem(2)->trigger();
        mainWindow.howToPlayItem()->trigger();
        QVERIFY(mainWindow.rulesWindow() != nullptr);
        QTemporaryDir lists;
        pondwise::LeaderboardWindow leaderboard(pondwise::LeaderboardFolders{lists.path(), {}},
                                                nullptr);
        leaderboard.ShowResult(2, 10);

        int labels = 0;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                ++labels;
                QVERIFY2(label->textFormat() == Qt::PlainText,
                         qPrintable(QStringLiteral("a label of %1 showing \"%2\" reads markup")
                                        .arg(label->window()->windowTitle(), label->text())));
            }
        }
        // The rules text, the leaderboard's title line and its ten rows of two.
        QCOMPARE(labels, 22);
        mainWindow.rulesWindow()->close();
    }
};

QTEST_MAIN(PlainTextLabelsTest)
#include "PlainTextLabelsTest.moc"
