#include "Bot.h"
#include "ChildrenMenu.h"
#include "ParentsMenu.h"
#include "PracticeSession.h"
#include "ReportWindow.h"
#include "TempFolder.h"
#include "VirtualPlatform.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>

using namespace pondwise;

namespace {

struct Parents : ParentsMenu {
    using ParentsMenu::ParentsMenu;

    QAction* nameItem(int index) {
        children->refresh();
        return children->childrenMenu()->actions().at(index);
    }
};

} // namespace

class ChildrenWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Adding, choosing, the per-child switch, renaming with markup and deleting with its question.
    void theChildrenMenu() {
        TempFolder folder;
        Parents parents(folder.path() / "practice.sqlite3");
        QCOMPARE(parents.names(), QStringList{QStringLiteral("[x] 小朋友")});
        QVERIFY(!parents.children->deleteItem()->isEnabled());
        QVERIFY(!parents.children->weakDrillItem()->isChecked());
        // The items come after those already in the menu, the switch last.
        QCOMPARE(parents.menu.actions().size(), 3);
        QCOMPARE(parents.menu.actions().at(1)->menu(), parents.children->childrenMenu());
        QCOMPARE(parents.menu.actions().at(2), parents.children->weakDrillItem());

        // A cancelled name adds nobody and says nothing; a name with nothing to show adds nobody
        // and says why.
        QStringList warnings;
        parents.children->setWarner([&warnings](const QString& title, const QString& message) {
            warnings << title + u'|' + message;
        });
        struct Typed {
            std::optional<QString> name;
            bool warned;
        };
        for (const Typed& typed :
             {Typed{std::nullopt, false}, Typed{QStringLiteral("  \n "), true},
              Typed{QString(), true}, Typed{QString::fromUtf16(u"\u202E\u0001\t\u2028"), true}}) {
            warnings.clear();
            parents.children->setNameAsker(
                [&](const QString&, const QString&) { return typed.name; });
            parents.children->addItem()->trigger();
            QCOMPARE(parents.names().size(), 1);
            QCOMPARE(warnings.size(), typed.warned ? 1 : 0);
            if (typed.warned) {
                QVERIFY2(warnings.first().startsWith(QStringLiteral("添加孩子|请输入名字。")),
                         qPrintable(warnings.first()));
            }
        }
        parents.children->setNameAsker([](const QString& title, const QString& current) {
            return title == QStringLiteral("添加孩子") && current.isEmpty()
                       ? std::optional<QString>(QStringLiteral(" <b>Ann</b> &\tCo "))
                       : std::nullopt;
        });
        parents.children->addItem()->trigger();
        // The child added is the one now playing; "&" is shown as it is, markup as text.
        QCOMPARE(parents.names(), (QStringList{QStringLiteral("[ ] 小朋友"),
                                               QStringLiteral("[x] <b>Ann</b> && Co")}));
        QCOMPARE(parents.session.chosenChild()->name, std::string("<b>Ann</b> & Co"));
        QVERIFY(parents.children->deleteItem()->isEnabled());

        // The switch is each child's own.
        parents.children->weakDrillItem()->trigger();
        QVERIFY(parents.session.chosenChild()->weakDrill);
        parents.nameItem(0)->trigger();
        QCOMPARE(parents.names().first(), QStringLiteral("[x] 小朋友"));
        QVERIFY(!parents.children->weakDrillItem()->isChecked());
        parents.nameItem(1)->trigger();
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
        QCOMPARE(parents.names(), QStringList{QStringLiteral("[x] 小朋友")});
    }

    // A name typed with emoji keeps them, in the menu and in the record, where each had become a
    // blank and a name of emoji alone added nobody; only what breaks or turns the line goes.
    void aTypedNameKeepsItsEmoji() {
        TempFolder folder;
        Parents parents(folder.path() / "practice.sqlite3");
        QStringList warnings;
        parents.children->setWarner(
            [&warnings](const QString&, const QString& message) { warnings << message; });
        struct Case {
            QString typed;
            QString kept;
        };
        const QString family = QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
        for (const Case& c :
             {Case{QStringLiteral("Mia 🌸"), QStringLiteral("Mia 🌸")},
              Case{QStringLiteral("🐸🌸"), QStringLiteral("🐸🌸")},
              Case{QStringLiteral(" 安安\n") + family, QStringLiteral("安安 ") + family},
              Case{QString::fromUtf16(u"\u202Eevil.exe"), QStringLiteral("evil.exe")},
              Case{QString(30, u'x') + QStringLiteral("🐸"), QString(20, u'x')},
              Case{QString(19, u'x') + QStringLiteral("🐸🐸"),
                   QString(19, u'x') + QStringLiteral("🐸")}}) {
            parents.children->setNameAsker(
                [&c](const QString&, const QString&) { return std::optional<QString>(c.typed); });
            parents.children->addItem()->trigger();
            QCOMPARE(parents.session.chosenChild()->name, c.kept.toStdString());
            QCOMPARE(parents.names().last(), QStringLiteral("[x] ") + c.kept);
        }
        QCOMPARE(warnings, QStringList());

        // A new name with nothing to show leaves the old one and says why.
        parents.children->setNameAsker([](const QString&, const QString&) {
            return std::optional<QString>(QString::fromUtf16(u"\t\u2028\u202E"));
        });
        parents.children->renameItem()->trigger();
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(parents.names().last(),
                 QStringLiteral("[x] ") + QString(19, u'x') + QStringLiteral("🐸"));
    }

    // A name written into the record by another program shows as a typed one would: ten thousand
    // letters do not stretch the menu across the screen, a direction override does not turn the
    // name around, and a line break does not make two lines of it.
    void aNamePlantedInTheRecordShowsShortAndClean() {
        TempFolder folder;
        Parents parents(folder.path() / "practice.sqlite3");
        for (const std::string& planted :
             {std::string(10000, 'y'), std::string("\u202E") + "evil.exe" + std::string(10000, 'z'),
              std::string("Mia\nLi")}) {
            QVERIFY(parents.session.addChild(planted));
        }
        QCOMPARE(parents.names(),
                 (QStringList{QStringLiteral("[x] 小朋友"), "[ ] " + QString(20, u'y'),
                              "[ ] evil.exe" + QString(12, u'z'), QStringLiteral("[ ] Mia Li")}));
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        QVERIFY(parents.children->childrenMenu()->sizeHint().width() < screenWidth / 2);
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
        parents.recorder.waitUntilWritten();

        ReportWindow report(parents.recorder);
        QCoreApplication::processEvents();
        QComboBox* children = report.childSelector();
        QCOMPARE(children->count(), 2);
        QCOMPARE(children->currentText(), QStringLiteral("妹妹"));
        QCOMPARE(report.setSelector()->currentData().toInt(), 1);
        const auto marked = [&report] {
            int practised = 0;
            for (int r = 0; r < report.grid()->rowCount(); ++r) {
                for (int c = 0; c < report.grid()->columnCount(); ++c) {
                    const QTableWidgetItem* item = report.grid()->item(r, c);
                    practised += item != nullptr && !item->text().startsWith(u'·') &&
                                 !item->text().isEmpty();
                }
            }
            return practised;
        };
        QVERIFY(marked() > 0);
        QVERIFY(report.knowledge()->text().startsWith(QStringLiteral("已掌握 ")));
        QVERIFY(report.knowledge()->text().contains(QStringLiteral(" / 9（")));
        QVERIFY(!report.knowledge()->text().endsWith(QStringLiteral("还没见过 9）")));
        QVERIFY(!report.message()->text().contains(QStringLiteral("还没有练习记录")));

        children->setCurrentIndex(0);
        QCOMPARE(children->currentText(), QStringLiteral("小朋友"));
        QCOMPARE(marked(), 0);
        QCOMPARE(report.knowledge()->text(),
                 QStringLiteral("已掌握 0 / 9（该复习 0，薄弱 0，还没见过 9）"));
        QVERIFY(report.message()->text().contains(QStringLiteral("还没有练习记录")));
    }
};

QTEST_MAIN(ChildrenWindowTest)
#include "ChildrenWindowTest.moc"
