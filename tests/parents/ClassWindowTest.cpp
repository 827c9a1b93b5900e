// The class window against a private server (with_private_postgres.sh), driven as a teacher
// drives it: the login form, the class's table and grid, and the list of children kept through
// the window's buttons. Dialogs are answered by the test.

#include "ClassWindow.h"

#include "ClassOverview.h"
#include "ClassTableModel.h"
#include "Language.h"
#include "MenuChoices.h"
#include "PrivateServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <string>

using pondwise::testing::AnswerOf;
using pondwise::testing::PasswordOf;

namespace pondwise {
namespace {

constexpr const char* kAsSuperuser = "service=pondwise user=postgres";
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Until the window's question to the server is answered, or ten seconds.
bool Answered(const ClassWindow& window) {
    QElapsedTimer waited;
    waited.start();
    while (window.busy() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    return !window.busy();
}

class ClassWindowTest : public ::testing::Test {
  protected:
    // Two children: Mia has played set 2 for a few days, lately set 3; Noor has not played.
    void SetUp() override {
        if (std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
            GTEST_FAIL() << "run these tests through tests/classroom/with_private_postgres.sh";
        }
        pqxx::connection admin(kAsSuperuser);
        pqxx::work txn(admin);
        txn.exec("TRUNCATE children CASCADE");
        mia_ = txn.exec_params1("INSERT INTO children (name) VALUES ($1) RETURNING id",
                                std::string("Mia"))[0]
                   .as<std::int64_t>();
        txn.exec_params("INSERT INTO children (name) VALUES ($1)", std::string("Noor"));
        const std::int64_t start = QDateTime::currentMSecsSinceEpoch() - 6 * kDayMs;
        int game = 0;
        for (const int set : {2, 2, 2, 3}) {
            const std::string id = "00000000-0000-4000-8000-00000000000" + std::to_string(++game);
            const std::int64_t at = start + game * kDayMs;
            txn.exec_params("INSERT INTO games (id, child_id, problem_set, level_offset, "
                            "started_at_ms, ended_at_ms, score, finished) VALUES ($1::uuid, $2, "
                            "$3, 0, $4, $5, 50, true)",
                            id, mia_, set, at, at + 60000);
            for (int seq = 0; seq < 12; ++seq) {
                const std::string question = set == 2 ? "1+" + std::to_string(1 + seq % 4)
                                                      : "10-" + std::to_string(1 + seq % 3);
                txn.exec_params(
                    "INSERT INTO landings (game_id, seq, child_id, problem_set, landed_at_ms, "
                    "question, answer, outcome) VALUES ($1::uuid, $2, $3, $4, $5, $6, $7, $8)",
                    id, seq, mia_, set, at + 3000 * seq, question, AnswerOf(question),
                    seq % 5 == 4 ? 1 : 0);
            }
        }
        txn.commit();
    }

    static void LogIn(ClassWindow& window, const std::string& user, const std::string& password) {
        window.loginName()->setText(QString::fromStdString(user));
        window.password()->setText(QString::fromStdString(password));
        window.loginButton()->click();
        ASSERT_TRUE(Answered(window));
    }

    static int Rows(const QTableView* table) { return table->model()->rowCount(); }

    static QVariant Cell(const QTableView* table, int row, int column) {
        return table->model()->index(row, column).data();
    }

    static int RowOf(const QTableView* table, const QString& name) {
        for (int row = 0; row < Rows(table); ++row) {
            if (Cell(table, row, ClassTableModel::kName).toString() == name) {
                return row;
            }
        }
        return -1;
    }

    std::int64_t mia_ = 0;
};

// The table shows for each child the shown set's counts as the overview reads them, the window
// opens at the set of the newest game, and the grid shades the set's facts by the class's needs.
TEST_F(ClassWindowTest, ShowsTheClassAsTheOverviewReadsIt) {
    ClassWindow window;
    window.show();
    LogIn(window, "test_teacher", PasswordOf("test_teacher"));
    EXPECT_FALSE(window.message()->isVisibleTo(&window)) << window.message()->text().toStdString();
    EXPECT_EQ(window.setSelector()->currentData().toInt(), 3);
    EXPECT_TRUE(window.addButton()->isEnabled());

    for (const int set : {3, 2}) {
        window.showSet(set);
        ASSERT_TRUE(Answered(window));
        ClassServer server;
        ASSERT_TRUE(server.logIn("test_teacher", PasswordOf("test_teacher")).ok());
        const ClassAnswer<ClassOverview> read =
            server.readClassShowing(QDateTime::currentMSecsSinceEpoch(), set);
        ASSERT_TRUE(read.ok()) << read.message;
        const ClassOverview& expected = read.value;
        const QTableView* table = window.table();
        ASSERT_EQ(Rows(table), 2);
        for (const ClassChild& child : expected.children) {
            const int row = RowOf(table, QString::fromStdString(child.name));
            ASSERT_GE(row, 0) << child.name;
            const KnowledgeTally& t = child.knowledgeOf(set);
            EXPECT_EQ(Cell(table, row, ClassTableModel::kKnown).toInt(), t.known) << set;
            EXPECT_EQ(Cell(table, row, ClassTableModel::kDue).toInt(), t.due) << set;
            EXPECT_EQ(Cell(table, row, ClassTableModel::kWeak).toInt(), t.weak) << set;
            EXPECT_EQ(Cell(table, row, ClassTableModel::kNotYetSeen).toInt(), t.notYetSeen) << set;
            if (child.lastPlayedMs) {
                // Run under the C locale: the Chinese window still writes its dates in Chinese.
                const QString played = Cell(table, row, ClassTableModel::kLastPlayed).toString();
                EXPECT_TRUE(played.contains(QStringLiteral("年")) &&
                            played.contains(QStringLiteral("日")))
                    << played.toStdString();
            }
        }
        // Every fact of the set is a cell that says the share of the class that needs it.
        int cells = 0;
        for (int r = 0; r < window.grid()->rowCount(); ++r) {
            for (int c = 0; c < window.grid()->columnCount(); ++c) {
                const QString text = window.grid()->item(r, c)->text();
                if (text.isEmpty()) {
                    continue;
                }
                ++cells;
                for (const FactNeed& need : expected.needsOf(set)) {
                    if (text.startsWith(QString::fromStdString(need.question) + "\n")) {
                        EXPECT_EQ(text.section('\n', 1),
                                  QString::number(std::lround(need.share * 100)) + "%");
                    }
                }
            }
        }
        EXPECT_EQ(cells, static_cast<int>(expected.needsOf(set).size()));
    }
}

// The class's page fits a classroom projector of 1024 x 768 in every language, whichever set's
// grid it shows: nothing of it needs more room than the screen has.
TEST_F(ClassWindowTest, FitsAScreenOf1024By768InEveryLanguage) {
    for (const Language& language : AvailableLanguages()) {
        ShowLanguage(language);
        ClassWindow window;
        window.show();
        LogIn(window, "test_teacher", PasswordOf("test_teacher"));
        for (const ProblemSetChoice& choice : kProblemSetChoices) {
            window.showSet(choice.number);
            ASSERT_TRUE(Answered(window));
            const QSize needed = window.minimumSizeHint();
            EXPECT_LE(needed.width(), 1024)
                << language.code.toStdString() << " set " << choice.number;
            EXPECT_LE(needed.height(), 768 - 60)
                << language.code.toStdString() << " set " << choice.number;
        }
    }
    ShowLanguage(AvailableLanguages().front());
}

// A wrong password leaves the form with a reason in plain words, no password kept in it or shown.
TEST_F(ClassWindowTest, WrongPasswordStaysAtTheForm) {
    ClassWindow window;
    window.show();
    const std::string wrong = "wrong-password-1234";
    LogIn(window, "test_teacher", wrong);
    EXPECT_TRUE(window.loginButton()->isVisibleTo(&window));
    EXPECT_TRUE(window.message()->isVisibleTo(&window));
    EXPECT_TRUE(window.password()->text().isEmpty());
    EXPECT_EQ(window.message()->text().toStdString().find(wrong), std::string::npos);
    EXPECT_EQ(window.message()->toolTip().toStdString().find(wrong), std::string::npos);
    EXPECT_EQ(Rows(window.table()), 0);
}

// The teacher adds, renames and removes a child through the buttons; a removal not confirmed
// changes nothing. A pupil's login cannot reach the buttons at all.
TEST_F(ClassWindowTest, KeepsTheListOfChildren) {
    ClassWindow window;
    window.show();
    LogIn(window, "test_teacher", PasswordOf("test_teacher"));
    QString answer = "  Omar  ";
    window.setNameAsker([&answer](const QString&, const QString&) { return answer; });
    bool confirm = false;
    QString asked;
    window.setConfirmer([&](const QString& question) {
        asked = question;
        return confirm;
    });

    window.addButton()->click();
    ASSERT_TRUE(Answered(window));
    ASSERT_EQ(Rows(window.table()), 3);
    const int omar = RowOf(window.table(), "Omar");
    ASSERT_GE(omar, 0);

    window.table()->selectRow(omar);
    answer = "Omar K";
    window.renameButton()->click();
    ASSERT_TRUE(Answered(window));
    ASSERT_GE(RowOf(window.table(), "Omar K"), 0);

    window.table()->selectRow(RowOf(window.table(), "Mia"));
    window.removeButton()->click();
    ASSERT_TRUE(Answered(window));
    EXPECT_TRUE(asked.contains("Mia")) << asked.toStdString();
    EXPECT_EQ(Rows(window.table()), 3);
    confirm = true;
    window.table()->selectRow(RowOf(window.table(), "Mia"));
    window.removeButton()->click();
    ASSERT_TRUE(Answered(window));
    EXPECT_EQ(Rows(window.table()), 2);
    EXPECT_LT(RowOf(window.table(), "Mia"), 0);

    ClassWindow pupil;
    pupil.show();
    LogIn(pupil, "test_pupil", PasswordOf("test_pupil"));
    EXPECT_EQ(Rows(pupil.table()), 2);
    EXPECT_FALSE(pupil.addButton()->isEnabled());
    pupil.table()->selectRow(0);
    EXPECT_FALSE(pupil.renameButton()->isEnabled());
    EXPECT_FALSE(pupil.removeButton()->isEnabled());
}

// The table sorts a column as what it holds: the time a child last played as a time (a child who
// has not played before any game), whatever text the locale writes it in; the child chosen stays
// chosen when the class is read again.
TEST_F(ClassWindowTest, SortsTimesAsTimesAndKeepsTheChosenChild) {
    ClassWindow window;
    window.show();
    LogIn(window, "test_teacher", PasswordOf("test_teacher"));
    QTableView* table = window.table();
    ASSERT_EQ(Rows(table), 2);
    table->sortByColumn(ClassTableModel::kLastPlayed, Qt::AscendingOrder);
    EXPECT_EQ(Cell(table, 0, ClassTableModel::kName).toString(), "Noor");
    table->sortByColumn(ClassTableModel::kLastPlayed, Qt::DescendingOrder);
    EXPECT_EQ(Cell(table, 0, ClassTableModel::kName).toString(), "Mia");

    table->selectRow(RowOf(table, "Noor"));
    window.refresh();
    ASSERT_TRUE(Answered(window));
    const QModelIndexList chosen = table->selectionModel()->selectedRows(ClassTableModel::kName);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().data().toString(), "Noor");
    EXPECT_TRUE(window.renameButton()->isEnabled());
    // Still sorted as the teacher asked, after the reading.
    EXPECT_EQ(Cell(table, 0, ClassTableModel::kName).toString(), "Mia");
}

// A window closed while its question is out to the server goes at once from the screen: the
// question ends on its own thread with nothing left of the window to show it in, and the busy
// cursor goes with the window. A new window then logs in as usual.
TEST_F(ClassWindowTest, ClosesWhileTheServerIsAsked) {
    for (const bool pastTheLogin : {false, true}) {
        auto window = std::make_unique<ClassWindow>();
        window->show();
        if (pastTheLogin) {
            LogIn(*window, "test_teacher", PasswordOf("test_teacher"));
            window->refresh();
        } else {
            window->loginName()->setText("test_teacher");
            window->password()->setText(QString::fromStdString(PasswordOf("test_teacher")));
            window->loginButton()->click();
        }
        ASSERT_TRUE(window->busy());
        window.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << pastTheLogin;
    }
    ClassWindow window;
    window.show();
    LogIn(window, "test_teacher", PasswordOf("test_teacher"));
    EXPECT_EQ(Rows(window.table()), 2);
}

} // namespace
} // namespace pondwise

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
