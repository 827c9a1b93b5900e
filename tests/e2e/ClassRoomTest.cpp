// A classroom: two machines (two copies of the real program, each with a data folder of its
// own) on one class's server (with_private_postgres.sh), each played by a different child who
// picks their name from the class's list. The teacher's view then shows both children's games.
#include "ClassServer.h"
#include "EndToEndMain.h"
#include "GameWindow.h"
#include "PrivateServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <array>
#include <pqxx/pqxx>

namespace {

constexpr const char* kAsSuperuser = "service=pondwise user=postgres";

int GamesOnServer(std::int64_t child) {
    pqxx::connection admin(kAsSuperuser);
    pqxx::read_transaction txn(admin);
    return txn.exec_params1("SELECT count(*) FROM games WHERE child_id = $1 AND finished", child)[0]
        .as<int>();
}

} // namespace

class ClassRoomTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("POSTGRES_TEST_ROOT")) {
            QSKIP("run through tests/classroom/with_private_postgres.sh");
        }
        pqxx::connection admin(kAsSuperuser);
        pqxx::work txn(admin);
        txn.exec("TRUNCATE children RESTART IDENTITY CASCADE");
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            children_[i] = txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id",
                                            std::string(kNames[i]))[0]
                               .as<std::int64_t>();
        }
        txn.commit();
    }

    // Each machine: the child picks their name from the class's list in the parents' menu, and
    // plays a demonstration game to its end; the game reaches the server.
    void twoMachinesForTwoChildren() {
        for (std::size_t machine = 0; machine < kNames.size(); ++machine) {
            GameWindow window;
            QVERIFY2(window.start(), "the game's window did not appear");
            window.focus();
            // The Start menu opened from the keyboard; Left goes round to the parents' menu,
            // whose fifth item (after the report, the class, the sound and the language) opens
            // the children's menu at its first name.
            window.keys({QStringLiteral("alt")});
            QThread::msleep(200);
            window.keys({QStringLiteral("Return"), QStringLiteral("Left")});
            QThread::msleep(300);
            window.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                         QStringLiteral("Down"), QStringLiteral("Right")});
            QThread::msleep(500);
            QStringList pick;
            for (std::size_t i = 0; i < machine; ++i) {
                pick << QStringLiteral("Down");
            }
            window.keys(pick << QStringLiteral("Return"));
            QThread::msleep(300);

            window.chooseDemonstration();
            // Every pair dropped where it enters: the board fills, and the game ends.
            QElapsedTimer clock;
            clock.start();
            while (!window.leaderboardIsOpen() && clock.elapsed() < 180000) {
                window.keys({QStringLiteral("Down"), QStringLiteral("Down")});
                QThread::msleep(50);
            }
            QVERIFY2(window.leaderboardIsOpen(), "the game did not end");
            QTRY_VERIFY_WITH_TIMEOUT(GamesOnServer(children_[machine]) == 1, 30000);
        }
    }

    // The teacher logs in with their name and password and sees both children's games.
    void theTeachersViewShowsBoth() {
        pondwise::ClassServer server;
        const pondwise::ClassOutcome login =
            server.logIn("test_teacher", pondwise::testing::PasswordOf("test_teacher"));
        QVERIFY2(login.ok(), login.message.c_str());
        const pondwise::ClassAnswer<pondwise::ClassOverview> loaded =
            server.readClass(QDateTime::currentMSecsSinceEpoch());
        QVERIFY2(loaded.ok(), loaded.message.c_str());
        const pondwise::ClassOverview& overview = loaded.value;
        QCOMPARE(overview.children.size(), kNames.size());
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            const pondwise::ClassChild& child = overview.children[i];
            QCOMPARE(QString::fromStdString(child.name), QString::fromUtf8(kNames[i]));
            QVERIFY2(child.lastPlayedMs.has_value(), kNames[i]);
            // The demonstration set: every landing with a mother met a fact of it.
            const pondwise::KnowledgeTally& tally = child.knowledgeOf(1);
            QVERIFY2(tally.known + tally.due + tally.weak > 0, kNames[i]);
        }
        QVERIFY(overview.meetings > 0);
    }

  private:
    static constexpr std::array<const char*, 2> kNames{"Ann", "Bo"};
    std::array<std::int64_t, 2> children_{};
};

int main(int argc, char** argv) {
    return runEndToEndTest<ClassRoomTest>(argc, argv, "no X display: the classroom is skipped");
}

#include "ClassRoomTest.moc"
