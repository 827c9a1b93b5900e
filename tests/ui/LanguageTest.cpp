// The game in Chinese and in English: which language a run starts in, every window in English
// without a Chinese character left, the Chinese texts exactly as written, every text inside its
// element in both, a change of language reaching the open windows at once, and Qt's own file
// dialog in Chinese.
#include "Language.h"

#include "ChildrenMenu.h"
#include "Layout.h"
#include "LeaderboardTexts.h"
#include "LeaderboardWindow.h"
#include "MainWindow.h"
#include "PracticeRecorder.h"
#include "PracticeReport.h"
#include "PracticeSession.h"
#include "RecordNotice.h"
#include "ReportWindow.h"
#include "RulesWindow.h"
#include "ScoreChart.h"
#include "SoundPlayer.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <tuple>

using pondwise::Language;

// The one translation built in so far.
const Language kEnglish{QStringLiteral("en")};

namespace {

// Han characters, CJK punctuation and the full-width forms.
bool hasCjk(const QString& text) {
    // Built once and kept for all calls. The last range holds full-width signs such as "：" and
    // "，", so a Chinese punctuation mark left in an English sentence is caught as well.
    static const QRegularExpression cjk(
        QStringLiteral("[\\x{2E80}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FF00}-\\x{FFEF}]"));
    return text.contains(cjk);
}

// The language menu names each language in itself, and itself in both.
bool namesALanguage(const QString& text) {
    // The whole text must match, so a longer text that merely contains one of these names still
    // counts as Chinese left over.
    return text == QStringLiteral("语言 / Language") || text == QStringLiteral("中文");
}

// Every text of a menu and of its submenus, with where it is.
void collectMenu(const QMenu* menu, const QString& where, QStringList& found) {
    // The title is read at once, so `menu` must not be null. In a recursive call this line is what
    // records the submenu's own name, which is why the loop below adds nothing else for an action
    // that opens one.
    found << where + QStringLiteral(" menu: ") + menu->title();
    for (const QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            collectMenu(action->menu(), where, found);
        } else if (!action->isSeparator()) {
            found << where + QStringLiteral(" menu item: ") + action->text();
            // Qt gives an action without a tooltip of its own its text as tooltip, so the item
            // "中文" turns up twice and both entries have to pass namesALanguage().
            found << where + QStringLiteral(" menu tooltip: ") + action->toolTip();
        }
    }
}

// Every text a window shows or tells: its title, each widget's text, tooltip and description,
// the menus, the combo box items and the table's cells and headers.
QStringList textsOf(const QWidget* window) {
    QStringList found;
    // The title leads every entry and is searched along with it, so one window title left in
    // Chinese marks all the entries of that window.
    const QString where = window->windowTitle();
    found << where + QStringLiteral(" title: ") + window->windowTitle();
    // findChildren() gives only the descendants, at any depth, so the window itself has to be put
    // in first for its own tooltip and description to be read.
    QList<const QWidget*> widgets{window};
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        widgets << child;
    }
    for (const QWidget* widget : widgets) {
        // Entries have the form "title kind: text", as in collectMenu().
        // englishLeavesNoChineseText() cuts them at the first ": ", so a kind must not contain
        // that pair of characters. Empty texts are left out.
        const auto add = [&](const char* what, const QString& text) {
            if (!text.isEmpty()) {
                found << where + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(": ") +
                             text;
            }
        };
        add("tooltip", widget->toolTip());
        add("description", widget->accessibleDescription());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            add("label", label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            add("button", button->text());
        } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            add("text box", line->text());
            add("text box hint", line->placeholderText());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            // All the choices are read, not just the current one, since the others show as soon as
            // the list is opened.
            for (int i = 0; i < combo->count(); ++i) {
                add("choice", combo->itemText(i));
            }
        } else if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    // A table has no item where none was set, and such a cell has nothing to read.
                    if (const QTableWidgetItem* item = table->item(r, c)) {
                        add("cell", item->text());
                        add("cell tooltip", item->toolTip());
                    }
                }
            }
        } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            for (const QAction* top : bar->actions()) {
                // Each entry of the bar must open a menu, because collectMenu() uses the pointer
                // unchecked.
                collectMenu(top->menu(), where, found);
            }
        }
    }
    return found;
}

// Only the opening words of the English rules are compared, so the rest of that text can be
// reworded without touching the test. The Chinese rules are compared whole in
// expectDescribedChinese().
QString rulesInEnglishStart() {
    return QStringLiteral("What it is for:");
}

// Takes text with line breaks too: each line is measured alone and the widest decides. With
// "ab\nabcd" in a width that holds three letters, the first line passes and the second makes the
// result false. An empty text is one empty line of width 0.
bool fitsOneLine(const QFontMetrics& metrics, const QString& text, int width) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) > width) {
            return false;
        }
    }
    return true;
}

// Texts wider (or, wrapped, taller) than the element that shows them, by the element's own
// font; painted texts and the leaderboard's other title lines are measured as well.
QStringList overflowing(const QWidget* window) {
    QStringList over;
    const auto report = [&](const QWidget* widget, const QString& text) {
        over << QStringLiteral("%1: \"%2\" in %3 × %4")
                    .arg(window->windowTitle(), text)
                    .arg(widget->width())
                    .arg(widget->height());
    };
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // Asks whether the widget would show if `window` were shown, so a window that is not on
        // the screen can still be measured, while widgets hidden on purpose are passed over.
        if (!widget->isVisibleTo(window)) {
            continue;
        }
        const QFontMetrics metrics = widget->fontMetrics();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // The label's area inside its frame and margins, which is less than its full size.
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                // The text is wrapped to the room's width, and the rectangle that comes back may
                // be larger than the room. In a room 40 high, three lines of 20 need 60 and are
                // reported. The width is checked too, because a single word that cannot be broken
                // sticks out sideways.
                const QRect needed = metrics.boundingRect(
                    room, Qt::TextWordWrap | label->alignment(), label->text());
                if (needed.height() > room.height() || needed.width() > room.width()) {
                    report(label, label->text());
                }
            } else if (!fitsOneLine(metrics, label->text(), room.width())) {
                report(label, label->text());
            }
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
            QString text = button->text();
            // The mark for the keyboard shortcut is not painted as a letter. Left in, it would
            // make "&OK" measure wider than the "OK" on the screen.
            text.remove(QLatin1Char('&'));
            // With a button 80 wide and a margin of 10, a text of 71 is reported and one of 70
            // still fits.
            if (metrics.horizontalAdvance(text) > button->width() - margin) {
                report(button, text);
            }
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            // Copies the combo box's size, state and font into the option. Without it the style
            // would work out the field for an empty rectangle.
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            // The field is the part left beside the arrow, and any item may come to stand in it
            // once chosen, so all of them are measured against it.
            for (int i = 0; i < combo->count(); ++i) {
                if (metrics.horizontalAdvance(combo->itemText(i)) > field.width()) {
                    report(combo, combo->itemText(i));
                }
            }
        } else if (const auto* chart = dynamic_cast<const pondwise::ScoreChart*>(widget)) {
            // Painted across the chart less its margins of 6.
            if (metrics.horizontalAdvance(pondwise::ScoreChart::emptyText()) >
                chart->width() - 12) {
                report(chart, pondwise::ScoreChart::emptyText());
            }
        } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            for (QAction* top : bar->actions()) {
                // The entry's whole rectangle has to lie inside the bar. One that the bar has no
                // room for fails this, even if its text alone would be narrow enough.
                if (!bar->rect().contains(bar->actionGeometry(top))) {
                    report(bar, top->text());
                }
            }
        }
    }
    return over;
}

} // namespace

// QtTest calls init() and cleanup() around each test function and around each row of a data-driven
// one, so every run has new windows that start in Chinese. The practice record is shared: it is
// written once in initTestCase() and opened again by each init(), so a test that adds games to it
// would change what later ones read.
class LanguageTest : public QObject {
    Q_OBJECT

  private slots:
    // The choice is remembered in a configuration folder of the tests' own; the windows use
    // the program's own font, whose widths the texts must fit.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Windows are closed between the tests. By default Qt asks the application to quit when
        // the last visible one closes, which could cut short the event loops that later tests wait
        // in.
        QApplication::setQuitOnLastWindowClosed(false);
        QFont font = QApplication::font();
        font.setFamilies({QString::fromUtf8(pondwise::layout::kFallbackFace)});
        QApplication::setFont(font);
        // Must come before the first init(), whose recorder opens this same file.
        seedRecord();
    }

    void init() {
        // The shown language belongs to the program, not to a window, so the last test's choice
        // would still hold here. It is set back before the windows are built.
        pondwise::ShowLanguage(Language::chinese());
        mainWindow_ = std::make_unique<pondwise::MainWindow>(sounds_);
        // The parents' menu as the program makes it, with the children's items.
        recorder_ = std::make_unique<pondwise::PracticeRecorder>(recordFile().toStdString());
        session_ = std::make_unique<pondwise::PracticeSession>(*recorder_, mainWindow_->game());
        auto* children =
            new pondwise::ChildrenMenu(mainWindow_->parentsMenu(), *session_, mainWindow_.get());
        // Fills in the children's entries, which expectDescribedChinese() looks for at the end of
        // the parents' menu.
        children->refresh();
        mainWindow_->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow_.get()));
        // Opens the rules window, so that rulesWindow() has one to give. windows() hands it on
        // without a check, and the functions that walk the windows use it directly.
        mainWindow_->howToPlayItem()->trigger();
        leaderboard_ = std::make_unique<pondwise::LeaderboardWindow>(
            pondwise::LeaderboardFolders{lists_.path(), {}}, nullptr);
        // Puts the leaderboard into the state where it asks for a name. The tests compare the
        // title line and button of that state.
        leaderboard_->ShowResult(2, 10);
        report_ = std::make_unique<pondwise::ReportWindow>(*recorder_);
        recorder_->waitUntilWritten();
        // Hands out the events queued so far before the report is shown, so that no test begins
        // with them still waiting.
        QCoreApplication::processEvents();
        report_->show();
        QVERIFY(QTest::qWaitForWindowExposed(report_.get()));
    }

    void cleanup() {
        if (mainWindow_->rulesWindow() != nullptr) {
            mainWindow_->rulesWindow()->close();
        }
        // The report goes before the recorder it reads from, and the main window before the
        // session that was handed to its children's menu. The recorder goes last, since both the
        // report and the session were built on it.
        report_.reset();
        leaderboard_.reset();
        mainWindow_.reset();
        session_.reset();
        recorder_.reset();
    }

    // English only where the locale asks for English; everywhere else, C and POSIX included,
    // the game speaks Chinese.
    void languageFollowsTheLocale_data() {
        // The columns stand in order of rank: LC_ALL beats LC_MESSAGES, which beats LANG. An empty
        // value counts as not set, and the next column decides.
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("english");
        QTest::newRow("LANG en_US") << ""
                                    << ""
                                    << "en_US.UTF-8" << true;
        QTest::newRow("LANG en_GB") << ""
                                    << ""
                                    << "en_GB.UTF-8" << true;
        QTest::newRow("LC_MESSAGES en over LANG zh") << ""
                                                     << "en_AU.UTF-8"
                                                     << "zh_CN.UTF-8" << true;
        QTest::newRow("LANG zh_CN") << ""
                                    << ""
                                    << "zh_CN.UTF-8" << false;
        QTest::newRow("LANG zh_TW") << ""
                                    << ""
                                    << "zh_TW.UTF-8" << false;
        QTest::newRow("C") << ""
                           << ""
                           << "C" << false;
        QTest::newRow("C.UTF-8") << ""
                                 << ""
                                 << "C.UTF-8" << false;
        QTest::newRow("POSIX") << ""
                               << ""
                               << "POSIX" << false;
        QTest::newRow("nothing set") << ""
                                     << ""
                                     << "" << false;
        QTest::newRow("another language") << ""
                                          << ""
                                          << "fr_FR.UTF-8" << false;
        QTest::newRow("a modifier") << ""
                                    << ""
                                    << "en_IE.UTF-8@euro" << true;
        QTest::newRow("English without a country") << ""
                                                   << ""
                                                   << "en" << true;
        // A "C" in LC_ALL is a real answer and not a missing one: it settles on Chinese, and the
        // English in LANG is not looked at.
        QTest::newRow("LC_ALL C over LANG en") << "C.UTF-8"
                                               << ""
                                               << "en_US.UTF-8" << false;
        QTest::newRow("LC_ALL en over LANG zh") << "en_US.UTF-8"
                                                << ""
                                                << "zh_CN.UTF-8" << true;
        QTest::newRow("LC_MESSAGES zh over LANG en") << ""
                                                     << "zh_CN.UTF-8"
                                                     << "en_US.UTF-8" << false;
    }
    void languageFollowsTheLocale() {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(bool, english);
        // Only "English or not" is compared, so a row that expects false does not say which other
        // language was chosen.
        QCOMPARE(pondwise::LanguageOfLocale(lcAll, lcMessages, lang) == kEnglish, english);
    }

    // The parents' choice outlives the run and wins over the system's language either way.
    void rememberedChoiceWinsOverTheSystem() {
        const QByteArray lang = qgetenv("LANG");
        const QByteArray lcAll = qgetenv("LC_ALL");
        // LC_ALL outranks LANG, so it has to go for the LANG values set below to speak for the
        // system.
        qunsetenv("LC_ALL");
        qputenv("LANG", "zh_CN.UTF-8");
        // Each half sets the choice against the system. Here LANG asks for Chinese and the menu
        // for English, so English must come out; below it is the other way round. A choice that
        // was ignored would fail both.
        choose(1);
        QCOMPARE(pondwise::StartingLanguage(), kEnglish);
        qputenv("LANG", "en_US.UTF-8");
        choose(0);
        QCOMPARE(pondwise::StartingLanguage(), Language::chinese());
        qputenv("LANG", lang);
        qputenv("LC_ALL", lcAll);
    }

    // In English, no window, menu, tooltip or exported header shows a Chinese character but
    // the name of the language menu and of Chinese itself.
    void englishLeavesNoChineseText() {
        choose(1);
        QStringList chinese;
        for (const QWidget* window : windows()) {
            for (const QString& text : textsOf(window)) {
                // Takes all that follows the first ": ". "Pondwise menu: 语言 / Language" gives "语言
                // / Language", which may stay. Later colons belong to the text and are kept.
                const QString shown = text.section(QStringLiteral(": "), 1);
                if (hasCjk(text) && !namesALanguage(shown)) {
                    chinese << text;
                }
            }
        }
        // Notices that show only when the record is in trouble.
        for (const auto problem :
             {pondwise::RecordProblem::ReadOnly, pondwise::RecordProblem::DiskFull,
              pondwise::RecordProblem::Damaged, pondwise::RecordProblem::NewerVersion,
              pondwise::RecordProblem::Link, pondwise::RecordProblem::NotAFile,
              pondwise::RecordProblem::Other}) {
            pondwise::RecordingState state;
            state.problem = problem;
            // The path is plain ASCII, so a Chinese character found in the notice can only come
            // from its wording.
            state.movedAside = std::filesystem::path("/aside");
            // Seven problems, each with the record opened and not opened, make 14 notices. An
            // empty one passes here, as it shows no Chinese.
            for (const bool opened : {true, false}) {
                const QString notice = pondwise::RecordNotice(state, opened);
                if (hasCjk(notice)) {
                    chinese << QStringLiteral("record notice: ") + notice;
                }
            }
        }
        // And those of a classroom's machine, whose record is on the class's server.
        for (const auto& [tablesUnknown, refused, childrenKnown] :
             {std::tuple{true, false, true}, std::tuple{false, true, true},
              std::tuple{false, false, false}}) {
            pondwise::RecordingState state;
            pondwise::SharedRecordState shared;
            shared.tried = true;
            shared.tablesUnknown = tablesUnknown;
            shared.refused = refused;
            shared.childrenKnown = childrenKnown;
            shared.waiting = 3;
            state.shared = shared;
            const QString notice = pondwise::RecordNotice(state, true);
            // An empty notice counts as a failure here: each of the three states is meant to
            // produce one, and without this check a state that says nothing would pass unnoticed.
            if (notice.isEmpty() || hasCjk(notice)) {
                chinese << QStringLiteral("class record notice: ") + notice;
            }
        }
        // Comes back empty if the export or the reading fails. That would pass the search for
        // Chinese characters, but not the comparison of the header row at the end.
        const QString csv = exportedCsv();
        const QStringList moreTexts = leaderboardTitleLines() << csv;
        for (const QString& text : moreTexts) {
            if (hasCjk(text)) {
                chinese << text;
            }
        }
        // All findings are gathered first and reported together, so one run names every text still
        // to be translated.
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
        // The header row, after the byte-order mark that a spreadsheet reads the texts by.
        QCOMPARE(csv.section(QStringLiteral("\r\n"), 0, 0).remove(QChar(0xFEFF)),
                 QStringLiteral("Game,Problem set,Speed,Time,Question,Answer,Result,Child"));
    }

    // Switching the language from the menu retranslates every open window at once; switching
    // back brings every text back exactly as written.
    // The languages come from the translation files built in: Chinese, in which the texts are
    // written, then each file's language, named in itself by its own file.
    void theLanguageMenuListsTheBuiltInTranslations() {
        const std::vector<Language> languages = pondwise::AvailableLanguages();
        // Chinese and at least one translation. kEnglish has to be among them, since choose(1)
        // uses its menu item directly.
        QVERIFY(languages.size() >= 2);
        QCOMPARE(languages[0], Language::chinese());
        QCOMPARE(mainWindow_->languageItem(0)->text(), QStringLiteral("中文"));
        QCOMPARE(itemOf(kEnglish)->text(), QStringLiteral("English"));
    }

    void switchingTheLanguageRetranslatesOpenWindows() {
        // The same window object is read after both changes of language, which shows that an open
        // window is retranslated and not merely built anew in the right language.
        pondwise::RulesWindow* rules = mainWindow_->rulesWindow();
        QVERIFY(rules != nullptr);
        choose(1);
        QVERIFY(itemOf(kEnglish)->isChecked());
        // The check mark must leave the old language as well as reach the new one.
        QVERIFY(!itemOf(Language::chinese())->isChecked());
        QCOMPARE(mainWindow_->menuBar()->actions().at(0)->text(), QStringLiteral("Start"));
        QCOMPARE(mainWindow_->startItem(2)->text(), QStringLiteral("Adding within 10"));
        QCOMPARE(mainWindow_->levelItem(2)->text(), QStringLiteral("Fast"));
        QCOMPARE(rules->windowTitle(), QStringLiteral("How to play"));
        QVERIFY(rules->rulesLabel()->text().startsWith(rulesInEnglishStart()));
        QCOMPARE(leaderboard_->windowTitle(), QStringLiteral("Best scores"));
        QCOMPARE(leaderboard_->titleLabel->text(), QStringLiteral("Well done! Type your name:"));
        QCOMPARE(leaderboard_->confirmButton->text(), QStringLiteral("OK"));
        QCOMPARE(report_->windowTitle(), QStringLiteral("Practice report"));
        QCOMPARE(report_->setSelector()->itemText(4), QStringLiteral("Taking away within 20"));
        // The single game comes from seedRecord(). It also tests the singular, "1 game" and not "1
        // games".
        QVERIFY(report_->today()->text().startsWith(QStringLiteral("Today: 1 game, ")));
        QCOMPARE(mainWindow_->windowTitle(), QStringLiteral("Pondwise"));

        // Back in Chinese, the texts must equal the originals again, so nothing of the English may
        // stick.
        choose(0);
        QVERIFY(itemOf(Language::chinese())->isChecked());
        expectDescribedChinese(rules);
        QCOMPARE(report_->windowTitle(), QStringLiteral("练习报告"));
        QCOMPARE(report_->setSelector()->itemText(4), QStringLiteral("20以内减法"));
        QVERIFY(report_->today()->text().startsWith(QStringLiteral("今天：1 局，")));
    }

    // Each text inside its element, by font metrics, in each language, also after a change of
    // language in open windows.
    void everyTextFitsItsElement_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << 0;
        QTest::newRow("English") << 1;
    }
    void everyTextFitsItsElement() {
        QFETCH(int, language);
        choose(language);
        QTest::qWait(50); // the layouts take their new sizes from posted events too
        QStringList over;
        for (const QWidget* window : windows()) {
            over << overflowing(window);
        }
        // The title line's other texts, in the same place and font.
        const QFontMetrics titleFont = leaderboard_->titleLabel->fontMetrics();
        for (const QString& line : leaderboardTitleLines()) {
            if (titleFont.horizontalAdvance(line) >
                leaderboard_->titleLabel->contentsRect().width()) {
                over << QStringLiteral("title line: ") + line;
            }
        }
        QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char('\n'))));
    }

    // Qt's own file dialog speaks the game's Chinese: its buttons are not "Save" and "Cancel".
    void csvFileDialogSpeaksChinese() {
        QStringList buttons;
        // The click below does not return while the dialog is open. The timer keeps firing in the
        // dialog's own event loop, and so it can read the buttons and close the dialog from
        // inside.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // No file dialog is up yet, so the timer tries again 20 ms later.
            if (dialog == nullptr) {
                return;
            }
            // Stopped first, so that another tick cannot collect the same buttons a second time.
            poll.stop();
            for (const QAbstractButton* button :
                 dialog->findChild<QDialogButtonBox*>()->buttons()) {
                buttons << button->text();
            }
            // Closes the dialog without choosing a file, which lets the click return and the test
            // go on.
            dialog->reject();
        });
        poll.start(20);
        report_->exportButton()->click();
        // Also guards the loop below: if no dialog had appeared, the list would be empty and the
        // loop would pass without checking anything.
        QCOMPARE(buttons.size(), 2);
        for (const QString& text : buttons) {
            QVERIFY2(hasCjk(text) && !text.contains(QStringLiteral("Save")) &&
                         !text.contains(QStringLiteral("Cancel")),
                     qPrintable(text));
        }
    }

  private:
    // As the parents choose it from the menu; the windows hear of it through posted events.
    void choose(int language) {
        itemOf(language == 0 ? Language::chinese() : kEnglish)->trigger();
        // Delivers the waiting language events to all receivers, and no other kind. New sizes for
        // the layouts may still be queued afterwards, which is why everyTextFitsItsElement() waits
        // a little longer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    // The language menu's item for `language`.
    [[nodiscard]] QAction* itemOf(const Language& language) const {
        const std::vector<Language> languages = pondwise::AvailableLanguages();
        // A language's position in AvailableLanguages() is also its position in the menu. If it is
        // not built in, the result is null, so callers that use the item at once must ask for one
        // that is.
        const auto at = std::find(languages.begin(), languages.end(), language);
        return at == languages.end()
                   ? nullptr
                   : mainWindow_->languageItem(static_cast<std::size_t>(at - languages.begin()));
    }

    [[nodiscard]] QList<const QWidget*> windows() const {
        return {mainWindow_.get(), mainWindow_->rulesWindow(), leaderboard_.get(), report_.get()};
    }

    // The texts the title line can hold, of which the label shows one at a time. They are fetched
    // in the language of the moment, so call this after choose().
    static QStringList leaderboardTitleLines() {
        return {pondwise::leaderboard_texts::Congratulation(),
                pondwise::leaderboard_texts::ListOnly(), pondwise::leaderboard_texts::CannotSave()};
    }

    // A comparison that fails in here leaves only this function. The test is marked as failed, but
    // the caller goes on with its next line.
    void expectDescribedChinese(const pondwise::RulesWindow* rules) {
        QStringList menus;
        for (const QAction* top : mainWindow_->menuBar()->actions()) {
            menus << top->text();
            // One level deep: a submenu such as "语言 / Language" adds its own name but not its
            // items. A separator would add an empty text and make the lists differ.
            for (const QAction* item : top->menu()->actions()) {
                menus << item->text();
            }
        }
        const QStringList described{"开始",       "演示",       "10以内加法", "10以内减法",
                                    "20以内加法", "20以内减法", "级别设置",   "低",
                                    "中",         "高",         "帮助",       "玩法"};
        const QStringList game{"游戏", "暂停"};
        const QStringList parents{"家长", "练习报告…", "声音", "语言 / Language",
                                  "孩子", "多练薄弱题"};
        // Compares order as well as wording: 12 texts, then 2, then 6. A new, missing or moved
        // menu item fails here until the lists above are brought into line.
        QCOMPARE(menus, described + game + parents);
        QCOMPARE(rules->windowTitle(), QStringLiteral("玩法"));
        // The line ends belong to the text: "\r\n" twice leaves an empty line between the two
        // paragraphs.
        QCOMPARE(rules->rulesLabel()->text(),
                 QStringLiteral("游戏目的：帮助儿童提高口算能力。\r\n\r\n"
                                "游戏方法：青蛙妈妈给每个小蝌蚪出了一道算术题，小蝌蚪要做对了才"
                                "能找到自己的妈妈，如果找不到，青蛙妈妈就会告诉小蝌蚪答案。使用"
                                "键盘的上下左右箭头调整小蝌蚪的位置，使小蝌蚪能碰到自己的妈妈，"
                                "找对了小蝌蚪就会和妈妈一起游走。"));
        QCOMPARE(leaderboard_->windowTitle(), QStringLiteral("排行榜"));
        QCOMPARE(leaderboard_->titleLabel->text(), QStringLiteral("恭喜恭喜!您上榜了。您的大名:"));
        QCOMPARE(leaderboard_->confirmButton->text(), QStringLiteral("确认"));
        // The label holds the congratulation at this point, so the other title is asked for
        // directly.
        QCOMPARE(pondwise::leaderboard_texts::ListOnly(), QStringLiteral("排行榜"));
    }

    QString exportedCsv() {
        const QString file = lists_.filePath(QStringLiteral("export.csv"));
        if (!report_->exportCsv(file)) {
            return {};
        }
        QFile csv(file);
        return csv.open(QIODevice::ReadOnly) ? QString::fromUtf8(csv.readAll()) : QString();
    }

    [[nodiscard]] QString recordFile() const {
        return record_.filePath(QStringLiteral("practice.sqlite3"));
    }

    // One game of today, with a fact met and a fact missed, so that every part of the report
    // has something to say.
    void seedRecord() {
        // The store is local and is gone when this function returns, before any recorder opens the
        // file.
        pondwise::PracticeStore store(recordFile().toStdString());
        QVERIFY(store.open());
        // Milliseconds since 1970, as the store is given all its times. The game starts 60 seconds
        // before now, the tadpoles land 30 seconds before and it ends 1 second before, so the
        // steps are in order and none lies in the future.
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        const auto game = store.addGame(2, 3000, now - 60000);
        // Must hold before `*game` is used below, as an empty optional has no value to read.
        QVERIFY(game.has_value());
        QVERIFY(
            store.addLanding(*game,
                             {pondwise::LandedTadpole{"1+2", "3", pondwise::FactOutcome::Met},
                              pondwise::LandedTadpole{"4+5", "9", pondwise::FactOutcome::Missed}},
                             20, now - 30000));
        QVERIFY(store.finishGame(*game, 20, now - 1000));
    }

    // Members are destroyed in reverse order, so the sounds outlive the main window that uses
    // them, and the two folders outlive the recorder and windows that work on files in them.
    pondwise::SoundPlayer sounds_;
    // Holds the leaderboard's lists and the exported CSV file, apart from the practice record in
    // the folder below. Both folders are removed with the test object.
    QTemporaryDir lists_;
    QTemporaryDir record_;
    std::unique_ptr<pondwise::MainWindow> mainWindow_;
    std::unique_ptr<pondwise::PracticeRecorder> recorder_;
    std::unique_ptr<pondwise::PracticeSession> session_;
    std::unique_ptr<pondwise::LeaderboardWindow> leaderboard_;
    std::unique_ptr<pondwise::ReportWindow> report_;
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
