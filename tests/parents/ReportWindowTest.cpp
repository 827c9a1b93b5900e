#include "ReportWindow.h"

#include "Language.h"
#include "PracticeStore.h"
#include "ReportOnRecord.h"
#include "ScoreChart.h"
#include "TempFolder.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using namespace pondwise;

namespace {

// Seeds a record of addition within 10 with facts that have gone each way.
void SeedRecord(const std::filesystem::path& file) {
    PracticeStore store(file);
    QVERIFY(store.open());
    // Ten minutes of play, all of it today even just after midnight.
    const std::int64_t now =
        std::max(QDateTime::currentMSecsSinceEpoch(),
                 QDate::currentDate().startOfDay().toMSecsSinceEpoch() + 600000);
    const auto landing = [](const char* q, const char* a, FactOutcome o) {
        return LandedTadpole{q, a, o};
    };
    for (int g = 0; g < 3; ++g) {
        const auto game = store.addGame(2, 0, now - 600000 + g * 60000);
        QVERIFY(game.has_value());
        const std::int64_t at = now - 590000 + g * 60000;
        // 3+4: met every time; 1+6: met twice, then missed; 2+5: missed twice, met once.
        QVERIFY(
            store.addLanding(*game,
                             {landing("3+4", "7", FactOutcome::Met),
                              landing("1+6", "7", g == 2 ? FactOutcome::Missed : FactOutcome::Met)},
                             100 * g, at));
        QVERIFY(
            store.addLanding(*game,
                             {landing("2+5", "7", g == 2 ? FactOutcome::Met : FactOutcome::Missed),
                              landing("9+1", "10", FactOutcome::NoMotherYet)},
                             100 * g + 50, at + 30000));
        QVERIFY(store.finishGame(*game, 100 * g + 50, at + 40000));
    }
}

QTableWidgetItem* CellOf(const ReportWindow& window, int row, int column) {
    const QTableWidget* grid = window.grid();
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->verticalHeaderItem(r)->text() == QString::number(row) &&
                grid->horizontalHeaderItem(c)->text().mid(1) == QString::number(column)) {
                return grid->item(r, c);
            }
        }
    }
    return nullptr;
}

} // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Each fact's cell shows its standing twice, by colour and by symbol, and its counts on
    // hovering or choosing it.
    void cellsShowHowEachFactHasGone() {
        TempFolder folder;
        const auto file = folder.path() / "practice.sqlite3";
        SeedRecord(file);
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        window.showSet(2);
        QCOMPARE(window.grid()->rowCount(), 9);
        QCOMPARE(window.grid()->columnCount(), 9);

        struct Expected {
            int first, second;
            const char* text;
            FactState state;
        };
        for (const Expected& e :
             {Expected{3, 4, "√ 3+4", FactState::Known}, Expected{1, 6, "△ 1+6", FactState::Weak},
              Expected{2, 5, "△ 2+5", FactState::Weak},
              Expected{9, 1, "· 9+1", FactState::NotYetSeen}, // no mother
              Expected{4, 4, "· 4+4", FactState::NotYetSeen}}) {
            const QTableWidgetItem* item = CellOf(window, e.first, e.second);
            QVERIFY2(item != nullptr, e.text);
            QCOMPARE(item->text(), QString::fromUtf8(e.text));
            QCOMPARE(item->background().color(), ReportWindow::colourOf(e.state));
        }
        // Four standings, four colours that differ, and four symbols that differ.
        QSet<QRgb> colours;
        QSet<QString> symbols;
        for (const auto s :
             {FactState::Known, FactState::Due, FactState::Weak, FactState::NotYetSeen}) {
            colours.insert(ReportWindow::colourOf(s).rgb());
            symbols.insert(ReportWindow::symbolOf(s));
        }
        QCOMPARE(colours.size(), 4);
        QCOMPARE(symbols.size(), 4);
        // No cell for a fact the set does not have.
        QCOMPARE(CellOf(window, 9, 2)->text(), QString());
        QCOMPARE(CellOf(window, 9, 2)->flags(), Qt::NoItemFlags);

        const QString counts = QStringLiteral("2+5：找到妈妈 1 次，错过妈妈 2 次");
        QVERIFY(CellOf(window, 2, 5)->toolTip().startsWith(counts + QLatin1Char('\n')));
        QVERIFY(CellOf(window, 2, 5)->toolTip().contains(QStringLiteral("现在找到妈妈的机会约 ")));
        QVERIFY(CellOf(window, 2, 5)->toolTip().endsWith(QStringLiteral("（今天）")));
        window.grid()->setCurrentItem(CellOf(window, 2, 5));
        QCOMPARE(window.details()->text(), CellOf(window, 2, 5)->toolTip());
        // A fact never met has its counts alone; a landing with no mother waiting is no count.
        QCOMPARE(CellOf(window, 9, 1)->toolTip(),
                 QStringLiteral("9+1：找到妈妈 0 次，错过妈妈 0 次"));
        // Choosing a fact shows its longer details without squeezing the grid into a scrollbar.
        window.grid()->setCurrentItem(CellOf(window, 1, 6));
        QCoreApplication::processEvents();
        QVERIFY(!window.grid()->verticalScrollBar()->isVisible());
        QVERIFY(!window.grid()->horizontalScrollBar()->isVisible());
    }

    // The colours a parent reads by, as the README gives them: green for a fact known, blue for
    // one due for review, amber for a weak one, grey for one not yet seen. Told by hue and by how
    // grey the painted cell is, so that a softer shade passes and a swapped one does not.
    // Known, due for review, weak and not yet seen, each as the memory model reads the record,
    // in the grid, the legend and the line under it, in Chinese and in English.
    void theFourStatesInBothLanguages() {
        TempFolder folder;
        const auto file = folder.path() / "practice.sqlite3";
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        constexpr std::int64_t kDay = 24LL * 3600 * 1000;
        {
            PracticeStore store(file);
            QVERIFY(store.open());
            const auto game = store.addGame(2, 0, now - 45 * kDay);
            QVERIFY(game.has_value());
            const auto land = [&](const char* question, FactOutcome outcome, std::int64_t at) {
                QVERIFY(store.addLanding(*game,
                                         {LandedTadpole{question, "?", outcome},
                                          LandedTadpole{question, "?", FactOutcome::NoMotherYet}},
                                         0, at));
            };
            for (int day = 4; day >= 0; --day) {
                land("3+4", FactOutcome::Met, now - day * kDay - 60000); // known
                land("5+3", FactOutcome::Met, now - (40 + day) * kDay);  // known, then faded
            }
            land("2+5", FactOutcome::Missed, now - 60000); // weak
        }
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        window.showSet(2);
        QCOMPARE(CellOf(window, 3, 4)->text(), QStringLiteral("√ 3+4"));
        QCOMPARE(CellOf(window, 5, 3)->text(), QStringLiteral("↻ 5+3"));
        QCOMPARE(CellOf(window, 2, 5)->text(), QStringLiteral("△ 2+5"));
        QCOMPARE(CellOf(window, 4, 4)->text(), QStringLiteral("· 4+4"));
        QCOMPARE(window.knowledge()->text(),
                 QStringLiteral("已掌握 1 / 45（该复习 1，薄弱 1，还没见过 42）"));
        const auto legendSays = [&window](const QString& text) {
            for (const QLabel* label : window.findChildren<QLabel*>()) {
                if (label->text() == text) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY(legendSays(QStringLiteral("该复习了")));
        // The bar the states are measured by is written beside them, and a fact due for review
        // says how it stands against it, when it was last met and how long ago.
        QVERIFY(legendSays(QStringLiteral("（找到妈妈的机会在 90% 以上算已掌握）")));
        const QString due = CellOf(window, 5, 3)->toolTip();
        const QDateTime lastMet = QDateTime::fromMSecsSinceEpoch(now - 40 * kDay);
        QVERIFY2(due.contains(QStringLiteral("上次见到：%1（40 天前）")
                                  .arg(lastMet.toString(QStringLiteral("yyyy年M月d日 HH:mm")))),
                 qPrintable(due));
        QVERIFY(due.endsWith(QStringLiteral("\n上次练过后在 90% 以上，现在低于 90%：该复习了")));
        QVERIFY(!CellOf(window, 3, 4)->toolTip().contains(QStringLiteral("90%")));
        // Among the facts that most need practice: the one missed, and the one due for review.
        QCOMPARE(window.toPractise()->text(), QStringLiteral("2+5\n5+3"));

        // Back to Chinese whatever happens here: the tests after this one read Chinese.
        const auto backToChinese = qScopeGuard([] { ShowLanguage(Language::chinese()); });
        ShowLanguage(Language{QStringLiteral("en")});
        // The report reads the record anew in the language shown.
        QTRY_COMPARE(window.knowledge()->text(),
                     QStringLiteral("Known 1 / 45 (due for review 1, weak 1, not yet seen 42)"));
        QVERIFY(legendSays(QStringLiteral("Due for review")));
        QVERIFY(legendSays(QStringLiteral("(known: a 90% chance or more of finding its mother)")));
        // The date in English whatever the system's locale (the tests run under C), and the days
        // since beside it.
        const QString dueInEnglish = CellOf(window, 5, 3)->toolTip();
        QVERIFY2(dueInEnglish.contains(
                     QStringLiteral("last met: %1 (40 days ago)")
                         .arg(QLocale(QLocale::English)
                                  .toString(lastMet, QStringLiteral("d MMM yyyy HH:mm")))),
                 qPrintable(dueInEnglish));
        QVERIFY(dueInEnglish.endsWith(
            QStringLiteral("Above 90% after the last practice, below 90% now: due for review")));
        ShowLanguage(Language::chinese());
        QTRY_VERIFY(legendSays(QStringLiteral("该复习了")));
    }

    void coloursMeanWhatTheReadmeSays() {
        TempFolder folder;
        const auto file = folder.path() / "practice.sqlite3";
        SeedRecord(file);
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        window.showSet(2);
        struct Expected {
            int first, second;
            const char* meaning;
            int leastHue, mostHue; // degrees, -1 for no hue at all
        };
        for (const Expected& e :
             {Expected{3, 4, "green: known", 80, 160}, Expected{1, 6, "amber: weak", 25, 55},
              Expected{2, 5, "amber: weak", 25, 55}, Expected{9, 1, "grey: not yet seen", -1, -1},
              Expected{0, 0, "blue: due for review", 190, 240}}) {
            const QTableWidgetItem* item = CellOf(window, e.first, e.second);
            // This record has no fact due: the due colour is read from the window's own choice.
            QVERIFY2(item != nullptr || e.first == 0, e.meaning);
            const QColor colour = (item != nullptr ? item->background().color()
                                                   : ReportWindow::colourOf(FactState::Due))
                                      .toHsv();
            const QString seen = QStringLiteral("%1: hue %2, saturation %3")
                                     .arg(QString::fromUtf8(e.meaning))
                                     .arg(colour.hsvHue())
                                     .arg(colour.hsvSaturation());
            if (e.leastHue < 0) {
                QVERIFY2(colour.hsvSaturation() < 20, qPrintable(seen));
            } else {
                QVERIFY2(colour.hsvSaturation() >= 40 && colour.hsvHue() >= e.leastHue &&
                             colour.hsvHue() <= e.mostHue,
                         qPrintable(seen));
            }
        }
    }

    void theRestOfTheReportFollowsTheRecord() {
        TempFolder folder;
        const auto file = folder.path() / "practice.sqlite3";
        SeedRecord(file);
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        // It opens at the set played last.
        QCOMPARE(window.setSelector()->currentData().toInt(), 2);
        QVERIFY(window.message()->isHidden());
        // 2+5 was missed twice, 1+6 once, in the oldest game.
        QCOMPARE(window.toPractise()->text(), QStringLiteral("2+5\n1+6"));
        QCOMPARE(window.chart()->scores(), (std::vector<std::int32_t>{50, 150, 250}));
        QCOMPARE(window.today()->text(), QStringLiteral("今天：3 局，3 分钟，找到妈妈 6 次"));
        // Another set has nothing of its own yet.
        window.showSet(4);
        QVERIFY(window.chart()->scores().empty());
        QCOMPARE(window.toPractise()->text(), QStringLiteral("（还没有错过的题）"));
        QCOMPARE(CellOf(window, 9, 9)->text(), QStringLiteral("· 9+9"));
    }

    void beforeAnyGameTheReportSaysSoCalmly() {
        TempFolder folder;
        ReportOnRecord windowReport((folder.path() / "new.sqlite3"));
        ReportWindow& window = windowReport.window;
        window.showSet(1);
        QVERIFY(!window.message()->isHidden());
        QVERIFY(window.message()->text().contains(QStringLiteral("还没有练习记录")));
        QCOMPARE(window.grid()->rowCount(), 1);
        QCOMPARE(window.grid()->columnCount(), 9);
        QCOMPARE(CellOf(window, 1, 9)->text(), QStringLiteral("· 1+9"));
        QCOMPARE(window.today()->text(), QStringLiteral("今天：0 局，0 分钟，找到妈妈 0 次"));
    }

    void aRecordThatCannotBeOpenedIsExplained() {
        TempFolder folder;
        const auto file = folder.unwritableFolder() / "practice.sqlite3";
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        QVERIFY(!window.message()->isHidden());
        QVERIFY(window.message()->text().startsWith(QStringLiteral("无法打开练习记录")));
        QVERIFY(
            window.message()->text().contains(QString::fromStdString(file.parent_path().string())));
        QVERIFY(!window.exportButton()->isEnabled());
    }

    void aDamagedRecordIsMovedAsideAndSaidSo() {
        TempFolder folder;
        const auto file = folder.path() / "practice.sqlite3";
        TempFolder::WriteBytes(file, std::string(3000, 'z'));
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        QVERIFY(window.message()->text().contains(QStringLiteral("已损坏")));
        QVERIFY(window.message()->text().contains(QStringLiteral(".damaged-")));
        QVERIFY(window.exportButton()->isEnabled());
    }

    void theCsvHoldsEveryLanding() {
        TempFolder folder;
        const auto file = folder.path() / "practice.sqlite3";
        SeedRecord(file);
        ReportOnRecord windowReport(file);
        ReportWindow& window = windowReport.window;
        const auto csvFile = folder.path() / "out.csv";
        QVERIFY(window.exportCsv(QString::fromStdString(csvFile.string())));
        const std::string bytes = TempFolder::ReadBytes(csvFile);
        QVERIFY(bytes.starts_with("\xEF\xBB\xBF局,题组,级别,时间,题目,答案,结果,孩子\r\n"));
        // 3 games of 2 landings of 2 tadpoles, under the header.
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\n'), 1 + 12);
        const std::string time =
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        QVERIFY(bytes.find("\r\n1,10以内加法,低," + time) != std::string::npos);
        QVERIFY(bytes.find(",3+4,7,找到妈妈,小朋友\r\n") != std::string::npos);
        QVERIFY(bytes.find(",2+5,7,错过妈妈,小朋友\r\n") != std::string::npos);
        QVERIFY(bytes.ends_with(",9+1,10,还没有妈妈,小朋友\r\n"));
        // A folder that cannot take the file: false, and the window says so.
        QVERIFY(!window.exportCsv(
            QString::fromStdString((folder.unwritableFolder() / "out.csv").string())));
        QVERIFY(window.message()->text().startsWith(QStringLiteral("无法写入")));
    }
};

QTEST_MAIN(ReportWindowTest)
#include "ReportWindowTest.moc"
