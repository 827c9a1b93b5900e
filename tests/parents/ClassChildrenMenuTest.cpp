// The children's menu on a classroom's machine, against a private server
// (with_private_postgres.sh): it lists the class's children from the server, a child picks their
// own name, and nothing in it adds, renames or deletes a child. The same menu on a home record
// offers all three, so that the difference is the record's and not the menu's.
#include "ClassRecord.h"
#include "ClassService.h"
#include "ParentsMenu.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <pqxx/pqxx>

using namespace pondwise;

namespace {

constexpr const char* kAsSuperuser = "service=pondwise user=postgres";

// One run of the game on a machine: its record (the class's, through an outbox in `folder`, or
// the home file there), the record's owner, and the parents' menu with the children's items.
struct Machine : ParentsMenu {
    Machine(const QString& folder, bool inClass)
        : ParentsMenu((folder + QStringLiteral("/practice.sqlite3")).toStdString(),
                      inClass ? std::make_unique<ClassRecord>(ClassConnection(),
                                                              folder.toStdString(), false)
                              : nullptr) {}

    // Which of adding, renaming and deleting the children's menu offers.
    QStringList changes() {
        children->refresh();
        const QList<QAction*> items = children->childrenMenu()->actions();
        QStringList offered;
        for (const auto& [item, name] :
             {std::pair{children->addItem(), "add"}, std::pair{children->renameItem(), "rename"},
              std::pair{children->deleteItem(), "delete"}}) {
            if (items.contains(item)) {
                offered << QString::fromLatin1(name);
            }
        }
        return offered;
    }

    QAction* nameItem(int index) {
        children->refresh();
        return children->childrenMenu()->actions().at(index);
    }
};

} // namespace

class ClassChildrenMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("POSTGRES_TEST_ROOT")) {
            QFAIL("run this test through tests/classroom/with_private_postgres.sh");
        }
        pqxx::connection admin(kAsSuperuser);
        pqxx::work txn(admin);
        txn.exec("TRUNCATE children RESTART IDENTITY CASCADE");
        txn.exec("INSERT INTO children (name) VALUES ('Ann'), ('Bo')");
        txn.commit();
    }

    void aHomeRecordLetsTheParentChangeTheChildren() {
        QTemporaryDir folder;
        Machine home(folder.path(), false);
        QCOMPARE(home.changes(), (QStringList{QStringLiteral("add"), QStringLiteral("rename"),
                                              QStringLiteral("delete")}));
    }

    // The child's choice and their drill switch are this machine's, kept for its next run.
    void aClassMachineOnlyPicksAChildOfTheClass() {
        QTemporaryDir folder;
        {
            Machine machine(folder.path(), true);
            QCOMPARE(machine.names(),
                     (QStringList{QStringLiteral("[x] Ann"), QStringLiteral("[ ] Bo")}));
            QCOMPARE(machine.changes(), QStringList{});
            machine.nameItem(1)->trigger();
            QCOMPARE(machine.names(),
                     (QStringList{QStringLiteral("[ ] Ann"), QStringLiteral("[x] Bo")}));
            machine.children->weakDrillItem()->trigger();
            QVERIFY(machine.session.chosenChild()->weakDrill);
        }
        Machine nextRun(folder.path(), true);
        QCOMPARE(nextRun.names(),
                 (QStringList{QStringLiteral("[ ] Ann"), QStringLiteral("[x] Bo")}));
        QVERIFY(nextRun.children->weakDrillItem()->isChecked());
        QCOMPARE(nextRun.changes(), QStringList{});
    }
};

QTEST_MAIN(ClassChildrenMenuTest)
#include "ClassChildrenMenuTest.moc"
