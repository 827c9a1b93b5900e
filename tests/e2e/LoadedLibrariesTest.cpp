// What the real program maps into its memory, read from /proc/PID/maps once its window is up: at
// home nothing of the classroom nor libpq, though the classroom library lies beside it; on a
// class's machine the classroom library and libpq under it; and on a class's machine whose
// classroom library is missing, a game played as at home, with the class item saying why.
#include "EndToEndMain.h"
#include "GameWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// The libraries mapped into the running program, by path.
QStringList mappedLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(QStringLiteral(".so")) &&
            !libraries.contains(path)) {
            libraries << path;
        }
    }
    return libraries;
}

QStringList named(const QStringList& libraries, const QString& part) {
    return libraries.filter(
        QRegularExpression(QStringLiteral("/lib") + part + QStringLiteral("[.-]")));
}

} // namespace

class LoadedLibrariesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(services_.isValid());
        // libpq reads the machine's own service file too: the tests name an empty folder for it.
        QFile none(services_.filePath(QStringLiteral("none.conf")));
        QVERIFY(none.open(QIODevice::WriteOnly));
        // A class's server on a port where nothing listens: the record gets no answer, and the
        // game goes on all the same.
        QFile classroom(services_.filePath(QStringLiteral("classroom.conf")));
        QVERIFY(classroom.open(QIODevice::WriteOnly));
        classroom.write("[pondwise]\nhost=127.0.0.1\nport=9\ndbname=class_test\nuser=nobody\n");
    }

    // A home machine: the classroom library is beside the program, and never opened.
    void atHomeNeitherLibpqNorTheClassroom() {
        GameWindow window;
        withServices(window, QStringLiteral("none.conf"));
        QVERIFY2(window.start(), "the game's window did not appear");
        const QStringList libraries = mappedLibraries(window.process().processId());
        QVERIFY2(!named(libraries, QStringLiteral("Qt6Widgets")).isEmpty(),
                 qPrintable(libraries.join(u'\n')));
        for (const QString& part :
             {QStringLiteral("pq"), QStringLiteral("pqxx"), QStringLiteral("pondwise_classroom"),
              QStringLiteral("krb5"), QStringLiteral("ldap")}) {
            QVERIFY2(named(libraries, part).isEmpty(),
                     qPrintable(named(libraries, part).join(u' ')));
        }
    }

    // A class's machine: the classroom library from beside the program, and libpq with it.
    void onAClassMachineTheClassroomIsLoaded() {
        GameWindow window;
        withServices(window, QStringLiteral("classroom.conf"));
        QVERIFY2(window.start(), "the game's window did not appear");
        const QStringList libraries = mappedLibraries(window.process().processId());
        const QStringList classroom = named(libraries, QStringLiteral("pondwise_classroom"));
        QCOMPARE(classroom.size(), 1);
        QCOMPARE(QFileInfo(classroom.first()).absolutePath(), window.listFolder());
        QVERIFY2(!named(libraries, QStringLiteral("pq")).isEmpty(),
                 qPrintable(libraries.join(u'\n')));
    }

    // A class's machine without its classroom library: the game starts and keeps its games at
    // home, says why on its error output, and the class item tells the teacher.
    void withoutTheClassroomLibraryTheGamePlaysAtHome() {
        GameWindow window(true);
        withServices(window, QStringLiteral("classroom.conf"));
        window.leaveOutClassroomLibrary();
        QVERIFY2(window.start(), "the game's window did not appear");
        QVERIFY(
            named(mappedLibraries(window.process().processId()), QStringLiteral("pq")).isEmpty());
        // The home record, opened once the window is up.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(window.practiceRecord()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(window.output().contains("no classroom library could be loaded"),
                                 5000);

        // The parents' menu from the Start menu, then its second item, the class's.
        window.focus();
        window.keys({QStringLiteral("alt")});
        QThread::msleep(200);
        window.keys({QStringLiteral("Return"), QStringLiteral("Left")});
        QThread::msleep(300);
        window.keys({QStringLiteral("Down"), QStringLiteral("Return")});
        const QString notice = GameWindow::findWindow(QStringLiteral("^班级$"), 10);
        QVERIFY2(!notice.isEmpty(), "the class item showed no notice");
        QVERIFY(window.isRunning());
    }

  private:
    void withServices(GameWindow& window, const QString& file) const {
        window.setVariable(QStringLiteral("PGSERVICEFILE"), services_.filePath(file));
        window.setVariable(QStringLiteral("PGSYSCONFDIR"), services_.path());
    }

    QTemporaryDir services_;
};

int main(int argc, char** argv) {
    return runEndToEndTest<LoadedLibrariesTest>(argc, argv,
                                                "no X display: the loaded libraries are skipped");
}

#include "LoadedLibrariesTest.moc"
