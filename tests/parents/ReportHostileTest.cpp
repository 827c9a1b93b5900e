// The report over records that hold anything: markup, NUL bytes, a megabyte of question,
// scores near 2^31, start times far ahead, a column the game does not know, and records that
// are damaged or cannot be kept.
#include "ChildrenMenu.h"
#include "DamageRecipes.h"
#include "PracticeRecorder.h"
#include "PracticeStore.h"
#include "RecordNotice.h"
#include "ReportOnRecord.h"
#include "ReportWindow.h"
#include "ScoreChart.h"
#include "TempFolder.h"

#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QtTest>
#include <sqlite3.h>
#include <sys/inotify.h>

using namespace pondwise;

namespace {

std::int64_t Now() {
    return std::max(QDateTime::currentMSecsSinceEpoch(),
                    QDate::currentDate().startOfDay().toMSecsSinceEpoch() + 600000);
}

// One game of set 2 in which each question is missed, so that all of them are listed to
// practise.
void RecordMissed(const std::filesystem::path& file, const std::vector<std::string>& questions,
                  std::int64_t startedAt = Now() - 60000) {
    PracticeStore store(file);
    QVERIFY(store.open());
    const auto game = store.addGame(2, 0, startedAt);
    QVERIFY(game.has_value());
    for (const std::string& q : questions) {
        QVERIFY(store.addLanding(*game,
                                 {LandedTadpole{q, "7", FactOutcome::Missed},
                                  LandedTadpole{"3+4", "7", FactOutcome::Met}},
                                 30, startedAt + 30000));
    }
    QVERIFY(store.finishGame(*game, 30, startedAt + 59000));
}

// What a tooltip shows: markup rendered when it looks like markup, else the text itself.
QString ShownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

std::filesystem::path RecordIn(const TempFolder& folder) {
    return folder.path() / "practice.sqlite3";
}

} // namespace

class ReportHostileTest : public QObject {
    Q_OBJECT

  private slots:
    // A question may be markup: it shows as the characters it is, loads nothing, and no label
    // of the report takes any text as markup.
    void recordTextsAreShownAsTextNeverAsMarkup() {
        TempFolder folder;
        const QString picture = QString::fromStdString((folder.path() / "p.png").string());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(picture).constData(),
                                    IN_OPEN | IN_ACCESS) >= 0);

        const std::string bold = "<b>BOLD</b><font color=red>RED</font>";
        const std::string img = "<img src=" + picture.toStdString() + ">";
        const std::string withNul("1\0<i>2</i>", 10);
        RecordMissed(RecordIn(folder), {bold, img, withNul, "x&amp;y<br>z"});
        // A column the game does not know is no reason not to read the record.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(RecordIn(folder).c_str(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "ALTER TABLE landings ADD COLUMN child TEXT", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(db);

        ReportOnRecord windowReport(RecordIn(folder));
        ReportWindow& window = windowReport.window;
        window.show();
        window.grab();
        QCOMPARE(window.setSelector()->currentData().toInt(), 2);

        for (const QLabel* label : window.findChildren<QLabel*>()) {
            QVERIFY2(
                label->textFormat() == Qt::PlainText,
                qPrintable(QStringLiteral("a label may take markup: \"%1\"").arg(label->text())));
        }
        const QStringList listed = window.toPractise()->text().split(QLatin1Char('\n'));
        QCOMPARE(listed.size(), 4);
        const QString shown = QString::fromStdString(bold);
        // Long ones are cut, the rest of their characters in the tooltip, as text.
        QVERIFY2(listed.contains(shown) ||
                     ShownToolTip(window.toPractise()->toolTip()).contains(shown),
                 qPrintable(window.toPractise()->text()));
        QVERIFY(ShownToolTip(window.toPractise()->toolTip()).contains(QString::fromStdString(img)));
        for (const QWidget* widget : window.findChildren<QWidget*>()) {
            QVERIFY2(!ShownToolTip(widget->toolTip()).contains(QStringLiteral("BOLDRED")),
                     "a tooltip shows markup as markup");
        }
        char events[4096];
        QCOMPARE(::read(watch, events, sizeof events), ssize_t{-1});
        ::close(watch);
    }

    // A megabyte of question is cut short in the list: the window and its export button stay
    // on the screen.
    void aLongTextKeepsTheWindowOnTheScreen() {
        TempFolder folder;
        RecordMissed(RecordIn(folder), {std::string(1 << 20, 'W'), "2+5"});
        ReportOnRecord windowReport(RecordIn(folder));
        ReportWindow& window = windowReport.window;
        window.show();
        // The layout takes in the texts when its request is handled, as in a running game.
        QCoreApplication::processEvents();
        window.grab();
        const QRect screen = window.screen()->availableGeometry();
        // The narrowest the layout lets the window be, which a desktop cannot go below.
        const int narrowest = std::max(window.width(), window.minimumSizeHint().width());
        QVERIFY2(
            narrowest <= screen.width(),
            qPrintable(
                QStringLiteral("%1 px wide on a screen of %2").arg(narrowest).arg(screen.width())));
        const QRect button(window.exportButton()->mapTo(&window, QPoint(0, 0)),
                           window.exportButton()->size());
        QVERIFY(window.rect().contains(button));
        const QStringList listed = window.toPractise()->text().split(QLatin1Char('\n'));
        QCOMPARE(listed.size(), 2);
        const QString cut = listed.filter(QStringLiteral("WWW")).value(0);
        QVERIFY(cut.endsWith(QStringLiteral("…")));
        QVERIFY(cut.size() < 200);
        const QString tip = ShownToolTip(window.toPractise()->toolTip());
        QVERIFY(tip.contains(QString(1000, QLatin1Char('W'))));
        QVERIFY(tip.size() < 4000);
    }

    // Scores near 2^31 are scaled like any others: the best fills the chart's height.
    void scoresNear2To31FillTheChart() {
        ScoreChart chart;
        chart.resize(300, 150);
        chart.setScores({2147483647, 1073741823, 0});
        const QImage picture = chart.grab().toImage();
        const QColor bar(94, 154, 196);
        const auto barHeight = [&](int slot) {
            const int x = 6 + static_cast<int>((slot + 0.5) * (300 - 12) / 30.0);
            int height = 0;
            for (int y = 0; y < picture.height(); ++y) {
                height += picture.pixelColor(x, y) == bar ? 1 : 0;
            }
            return height;
        };
        const int full = barHeight(0);
        QVERIFY2(full > 100, qPrintable(QString::number(full)));
        QVERIFY(std::abs(barHeight(1) - full / 2) <= 2);
        QVERIFY(barHeight(2) <= 1);
    }

    // A game that says it starts in a thousand years is not today's.
    void startsFarAheadDoNotCountToday() {
        TempFolder folder;
        RecordMissed(RecordIn(folder), {"2+5"});
        RecordMissed(RecordIn(folder), {"2+5"}, std::int64_t{1} << 60);
        ReportOnRecord windowReport(RecordIn(folder));
        ReportWindow& window = windowReport.window;
        QCOMPARE(window.today()->text(), QStringLiteral("今天：1 局，1 分钟，找到妈妈 1 次"));
    }

    // Every reason a run's games are not kept is its own sentence in the language shown, with
    // where the record is; SQLite's English goes to the error output only.
    void theNoticeSaysWhyGamesAreNotKept() {
        QSet<QString> reasons;
        for (const RecordProblem problem :
             {RecordProblem::ReadOnly, RecordProblem::DiskFull, RecordProblem::Damaged,
              RecordProblem::NewerVersion, RecordProblem::Link, RecordProblem::NotAFile,
              RecordProblem::Other}) {
            RecordingState state;
            state.checked = true;
            state.problem = problem;
            state.detail = "disk I/O error";
            state.file = "/home/anna/.local/share/pondwise/practice.sqlite3";
            for (const bool opened : {true, false}) {
                const QString notice = RecordNotice(state, opened);
                QVERIFY(notice.contains(ProblemReason(problem)));
                QVERIFY(notice.contains(QString::fromStdString(state.file.string())));
                QVERIFY(!notice.contains(QStringLiteral("disk I/O error")));
                QVERIFY(notice.contains(QStringLiteral("不会被记下")) ||
                        notice.contains(QStringLiteral("没有被记进")));
            }
            reasons.insert(ProblemReason(problem));
        }
        QCOMPARE(reasons.size(), 7);
        QCOMPARE(RecordNotice(RecordingState{}, true), QString());
    }

    // On a classroom's machine the notice says how the class's server stands and how many games
    // wait here to be sent; the server's own words (which may name the login) stay out of it.
    void theNoticeSaysHowTheClassServerStands() {
        struct Case {
            const char* why;
            SharedRecordState shared;
            QStringList shown;
            QStringList notShown;
        };
        const QString away = QStringLiteral("暂时连不上班级服务器");
        const QString unknownTables = QStringLiteral("不认识的版本");
        const QString refused = QStringLiteral("不让这台电脑登录或写入");
        const QString noChildren = QStringLiteral("还不知道班里有哪些孩子");
        const QString waiting = QStringLiteral("局还在这台电脑上，等着发送到班级服务器");
        const QString untrusted = QStringLiteral("证书不是学校的证书机构签发的");
        const QString noSuchClass = QStringLiteral("没有这台电脑设置里写的班级");
        const QString refusedGames = QStringLiteral("局被班级服务器拒收了");
        const auto with = [](SharedRecordState s, auto change) {
            change(s);
            return s;
        };
        const auto state = [](bool tried, bool answering, bool refusedLogin, bool tablesUnknown,
                              bool childrenKnown, int waitingGames) {
            SharedRecordState s;
            s.tried = tried;
            s.answering = answering;
            s.refused = refusedLogin;
            s.tablesUnknown = tablesUnknown;
            s.childrenKnown = childrenKnown;
            s.waiting = waitingGames;
            s.detail = "password authentication failed for user \"room12\"";
            return s;
        };
        const std::vector<Case> cases{
            {"all sent", state(true, true, false, false, true, 0), {}, {away, waiting}},
            {"not tried yet, games from the last run waiting",
             state(false, false, false, false, true, 2),
             {QStringLiteral("2 ") + waiting},
             {away}},
            {"the server away",
             state(true, false, false, false, true, 3),
             {away, QStringLiteral("3 ") + waiting},
             {refused, unknownTables}},
            {"the login refused",
             state(true, true, true, false, true, 1),
             {refused, QStringLiteral("1 ") + waiting},
             {away, unknownTables}},
            {"tables of another version",
             state(true, true, false, true, true, 4),
             {unknownTables, QStringLiteral("4 ") + waiting},
             {away, refused}},
            {"a certificate of another CA",
             with(state(true, false, false, false, true, 2),
                  [](SharedRecordState& s) { s.untrusted = true; }),
             {untrusted, QStringLiteral("2 ") + waiting},
             {away, refused, noSuchClass}},
            {"no class of the settings' name on the server",
             with(state(true, true, false, false, true, 1),
                  [](SharedRecordState& s) { s.noSuchClass = true; }),
             {noSuchClass, QStringLiteral("1 ") + waiting},
             {away, refused, untrusted}},
            {"games the server refused, the others sent",
             with(state(true, true, false, false, true, 0),
                  [](SharedRecordState& s) { s.refusedGames = 2; }),
             {QStringLiteral("2 ") + refusedGames},
             {away, refused, waiting}},
            {"the outbox unreadable", state(true, true, false, false, true, -1), {}, {waiting}},
            {"no child known yet",
             state(true, false, false, false, false, 0),
             {away, noChildren},
             {waiting}},
        };
        for (const Case& c : cases) {
            RecordingState recording;
            recording.checked = true;
            recording.file = "/home/anna/.local/share/pondwise/outbox.sqlite3";
            recording.shared = c.shared;
            const QString notice = RecordNotice(recording, true);
            for (const QString& words : c.shown) {
                QVERIFY2(notice.contains(words),
                         qPrintable(QString::fromUtf8(c.why) + u'|' + notice));
            }
            for (const QString& words : c.notShown) {
                QVERIFY2(!notice.contains(words),
                         qPrintable(QString::fromUtf8(c.why) + u'|' + notice));
            }
            QVERIFY2(c.shown.isEmpty() == notice.isEmpty(),
                     qPrintable(QString::fromUtf8(c.why) + u'|' + notice));
            QVERIFY2(!notice.contains(QStringLiteral("room12")), qPrintable(notice));
        }
    }

    // Damage that only a look at every page finds is found by the game's recorder before the
    // report reads, and the report says so whenever it is opened in that run, also after the
    // new record has its first landings.
    void aDamagedRecordIsToldOfForTheWholeRun() {
        TempFolder folder;
        const auto file = RecordIn(folder);
        {
            PracticeStore store(file);
            QVERIFY(store.open());
            for (int g = 0; g < 58; ++g) {
                const auto game = store.addGame(2, 0, g);
                for (int l = 0; l < 10; ++l) {
                    QVERIFY(store.addLanding(*game,
                                             {LandedTadpole{"3+4", "7", FactOutcome::Met},
                                              LandedTadpole{"2+5", "7", FactOutcome::Met}},
                                             l, g));
                }
            }
        }
        NoiseInTheMiddle(file);

        PracticeRecorder recorder(file);
        {
            ReportWindow window(recorder);
            QTRY_VERIFY(window.message()->text().contains(QStringLiteral("损坏")));
            QVERIFY(window.message()->text().contains(QStringLiteral(".damaged-")));
            QVERIFY2(window.message()->text().contains(QStringLiteral("找回 58 局中的 58 局")),
                     qPrintable(window.message()->text()));
        }
        recorder.GameStarted(2, 0);
        recorder.PairLanded({LandedTadpole{"3+4", "7", FactOutcome::Met},
                             LandedTadpole{"2+5", "7", FactOutcome::Met}},
                            30);
        recorder.waitUntilWritten();
        ReportWindow later(recorder);
        QTRY_VERIFY(later.message()->text().contains(QStringLiteral("损坏")));
        QVERIFY(later.exportButton()->isEnabled());
        // The recovered games, then the new one.
        QCOMPARE(later.chart()->scores().size(), std::size_t{30});
        QCOMPARE(later.chart()->scores().back(), 30);
    }

    // A name planted in the record, a million characters long and turned round by U+202E, is
    // written to the spreadsheet as the children's menu shows it: the export stays as small as
    // the record's landings make it.
    void anExportedNameIsCleanedAndCutAsInTheMenu() {
        TempFolder folder;
        const auto file = RecordIn(folder);
        RecordMissed(file, {"2+5", "3+3"});
        const std::string planted = "\u202E" + std::string(1000000, 'x') + "\nexe.live";
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            sqlite3_stmt* rename = nullptr;
            sqlite3_prepare_v2(db, "UPDATE children SET name = ?1", -1, &rename, nullptr);
            sqlite3_bind_text(rename, 1, planted.data(), static_cast<int>(planted.size()),
                              SQLITE_STATIC);
            QCOMPARE(sqlite3_step(rename), SQLITE_DONE);
            sqlite3_finalize(rename);
            sqlite3_close(db);
        }
        PracticeRecorder recorder(file);
        ReportWindow window(recorder);
        const auto csv = folder.path() / "export.csv";
        QVERIFY(window.exportCsv(QString::fromStdString(csv.string())));
        const std::string written = TempFolder::ReadBytes(csv);
        QVERIFY2(written.size() < 2000, std::to_string(written.size()).c_str());
        const QString shown = ShownChildName(planted);
        QCOMPARE(shown.size(), 20);
        QCOMPARE(QString::fromStdString(written).count(shown + u"\r\n"_qs), 4);
        QVERIFY(!QString::fromStdString(written).contains(QChar(0x202E)));
    }

    // Opened while the recorder checks the record, the window does not know yet which set it
    // will show; once it does, it takes that set's size, the whole table in view.
    void aWindowOpenedWhileTheRecordIsCheckedTakesItsSetsSize() {
        TempFolder folder;
        RecordMissed(RecordIn(folder), {"2+5"});
        PracticeRecorder recorder(RecordIn(folder));
        ReportWindow window(recorder);
        window.show();
        QTRY_COMPARE(window.setSelector()->currentData().toInt(), 2);
        // As big as a window that knew its set when it was first shown.
        ReportOnRecord knowingReport(RecordIn(folder));
        ReportWindow& knowing = knowingReport.window;
        knowing.show();
        QTRY_COMPARE(window.size(), knowing.size());
    }

    void aLinkIsNotFollowedAndSaidSo() {
        TempFolder folder;
        const auto file = RecordIn(folder);
        std::filesystem::create_symlink("/dev/zero", file);
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        QVERIFY(window.message()->text().startsWith(QStringLiteral("无法打开练习记录")));
        QVERIFY(window.message()->text().contains(ProblemReason(RecordProblem::Link)));
        QVERIFY(!std::filesystem::exists("/dev/zero-journal"));
        QVERIFY(!std::filesystem::exists("/dev/zero-wal"));
    }
};

QTEST_MAIN(ReportHostileTest)
#include "ReportHostileTest.moc"
