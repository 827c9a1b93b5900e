/*
 * Works the children's menu and the report window through their own actions and selectors, with
 * lambdas answering where a parent would type or confirm. Each test makes a record in its own
 * temporary folder, so no children or games carry over. Menu actions change the session, and the
 * result is read back from the menu as plain strings. For the report, a bot plays a game that the
 * session observes, and the window opens on the record's file only once the writing is done.
 */
#include "Bot.h"
#include "ChildrenMenu.h"
#include "PracticeSession.h"
#include "ReportWindow.h"
#include "TempFolder.h"
#include "VirtualPlatform.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

using namespace pondwise;

namespace {

// The parents' menu with the children's items, over a game on the virtual clock.
struct Parents {
    // The session is built from the recorder and the game, so both must stay declared above it:
    // members are initialised in declaration order.
    explicit Parents(const std::filesystem::path& file)
        : recorder(file), session(file, recorder, game) {
        game.setLandingObserver(&session);
        menu.addAction(QStringLiteral("练习报告…"));
        children = new ChildrenMenu(&menu, session, nullptr);
    }

    // Refreshes first, so the strings show the session's present state. Entries that cannot be
    // checked are left out, and the child now playing reads like "[x] 小朋友".
    QStringList names() {
        children->refresh();
        QStringList shown;
        for (QAction* item : children->childrenMenu()->actions()) {
            if (item->isCheckable()) {
                shown << (item->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                             item->text();
            }
        }
        return shown;
    }

    // The index counts every action in the submenu, not just the checkable ones names() lists. The
    // two agree for 0 and 1 because the children stand first.
    QAction* nameItem(int index) {
        children->refresh();
        return children->childrenMenu()->actions().at(index);
    }

    testing::VirtualPlatform platform{9};
    Game game{platform, "/pond/"};
    PracticeRecorder recorder;
    PracticeSession session;
    QMenu menu;
    ChildrenMenu* children;
};

} // namespace

class ChildrenWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Adding, choosing, the per-child switch, renaming with markup and deleting with its question.
    void theChildrenMenu() {
        // Declared before the Parents so that it is destroyed after the recorder using a file
        // inside it.
        TempFolder folder;
        Parents parents(folder.path() / "practice.sqlite3");
        QCOMPARE(parents.names(), QStringList{QStringLiteral("[x] 小朋友")});
        QVERIFY(!parents.children->deleteItem()->isEnabled());
        QVERIFY(!parents.children->weakDrillItem()->isChecked());
        // The items come after those already in the menu, the switch last.
        QCOMPARE(parents.menu.actions().size(), 3);
        QCOMPARE(parents.menu.actions().at(1)->menu(), parents.children->childrenMenu());
        QCOMPARE(parents.menu.actions().at(2), parents.children->weakDrillItem());

        // A cancelled or empty name adds nobody.
        for (const std::optional<QString>& typed :
             {std::optional<QString>{}, std::optional<QString>(QStringLiteral("  \n "))}) {
            // The lambda holds the loop's value by reference, so another asker must be set before
            // the add item is triggered after the loop.
            parents.children->setNameAsker([&](const QString&, const QString&) { return typed; });
            parents.children->addItem()->trigger();
            QCOMPARE(parents.names().size(), 1);
        }
        // A wrong title or a prefilled name gives nullopt, which adds nobody, so the check of the
        // names below would fail.
        parents.children->setNameAsker([](const QString& title, const QString& current) {
            return title == QStringLiteral("添加孩子") && current.isEmpty()
                       ? std::optional<QString>(QStringLiteral(" <b>Ann</b> &\tCo "))
                       : std::nullopt;
        });
        parents.children->addItem()->trigger();
        // The child added is the one now playing; "&" is shown as it is, markup as text.
        QCOMPARE(parents.names(), (QStringList{QStringLiteral("[ ] 小朋友"),
                                               QStringLiteral("[x] <b>Ann</b> && Co")}));
        // The stored name has its outer spaces dropped, the tab turned into a space and a single
        // "&". Only the menu text doubles it, since Qt takes a lone "&" as a shortcut mark.
        QCOMPARE(parents.session.chosenChild()->name, std::string("<b>Ann</b> & Co"));
        QVERIFY(parents.children->deleteItem()->isEnabled());

        // The switch is each child's own.
        parents.children->weakDrillItem()->trigger();
        QVERIFY(parents.session.chosenChild()->weakDrill);
        parents.nameItem(0)->trigger();
        QCOMPARE(parents.names().first(), QStringLiteral("[x] 小朋友"));
        QVERIFY(!parents.children->weakDrillItem()->isChecked());
        parents.nameItem(1)->trigger();
        // Nothing refreshes the menu after the trigger here, so choosing a child must itself
        // update the switch.
        QVERIFY(parents.children->weakDrillItem()->isChecked());

        parents.children->setNameAsker([](const QString& title, const QString& current) {
            return title == QStringLiteral("改名") && current == QStringLiteral("<b>Ann</b> & Co")
                       ? std::optional<QString>(QStringLiteral("安安"))
                       : std::nullopt;
        });
        parents.children->renameItem()->trigger();
        QCOMPARE(parents.names().last(), QStringLiteral("[x] 安安"));

        // Deleting asks first, naming the child; "no" keeps everything.
        QString asked;
        // Captured by reference, so setting it to true later changes the reply without a new
        // confirmer.
        bool answer = false;
        parents.children->setConfirmer([&](const QString& question) {
            asked = question;
            return answer;
        });
        parents.children->deleteItem()->trigger();
        QVERIFY(asked.contains(QStringLiteral("“安安”")));
        QCOMPARE(parents.names().size(), 2);
        answer = true;
        parents.children->deleteItem()->trigger();
        // The deleted child was the one playing, so the choice must fall back to the one left.
        QCOMPARE(parents.names(), QStringList{QStringLiteral("[x] 小朋友")});
    }

    // Through the menu as a parent does it: a child added, a demonstration game played; the report
    // shows the game for that child and not for the other, and what each knows.
    void aGameShowsInItsOwnChildsReportOnly() {
        TempFolder folder;
        const auto file = folder.path() / "practice.sqlite3";
        Parents parents(file);
        parents.children->setNameAsker([](const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("妹妹"));
        });
        parents.children->addItem()->trigger();
        testing::Bot bot(parents.game, parents.platform, 9);
        QVERIFY(bot.playGame(1, 100000) > 0);
        // The report reads the file by its path, so the game's landings must be written before it
        // opens.
        parents.recorder.waitUntilWritten();

        ReportWindow report(QString::fromStdString(file.string()));
        QComboBox* children = report.childSelector();
        QCOMPARE(children->count(), 2);
        QCOMPARE(children->currentText(), QStringLiteral("妹妹"));
        QCOMPARE(report.setSelector()->currentData().toInt(), 1);
        // Counts the cells showing practice: those with text that does not start with "·".
        const auto marked = [&report] {
            int practised = 0;
            for (int r = 0; r < report.grid()->rowCount(); ++r) {
                for (int c = 0; c < report.grid()->columnCount(); ++c) {
                    const QTableWidgetItem* item = report.grid()->item(r, c);
                    // The null test comes first because a table cell without an item returns a
                    // null pointer.
                    practised += item != nullptr && !item->text().startsWith(u'·') &&
                                 !item->text().isEmpty();
                }
            }
            return practised;
        };
        QVERIFY(marked() > 0);
        QVERIFY(report.knowledge()->text().startsWith(QStringLiteral("已掌握 ")));
        QVERIFY(report.knowledge()->text().contains(QStringLiteral(" / 9（")));
        // Nine unseen facts would mean the game left no trace, as the set has nine in all.
        QVERIFY(!report.knowledge()->text().endsWith(QStringLiteral("还没见过 9）")));
        QVERIFY(!report.message()->text().contains(QStringLiteral("还没有练习记录")));

        children->setCurrentIndex(0);
        QCOMPARE(children->currentText(), QStringLiteral("小朋友"));
        QCOMPARE(marked(), 0);
        QCOMPARE(report.knowledge()->text(), QStringLiteral("已掌握 0 / 9（薄弱 0，还没见过 9）"));
        QVERIFY(report.message()->text().contains(QStringLiteral("还没有练习记录")));
    }
};

// Supplies main() with the application object that widgets need. The moc include stays below the
// class, whose definition the generated code uses.
QTEST_MAIN(ChildrenWindowTest)
#include "ChildrenWindowTest.moc"
