/*
 * Shows one child's results for one problem set, and says in the notice line how the record
 * stands. Every change of set, child, language or activation leads to refresh, which waits for the
 * recorder's check and then reads the store inside withStore. showReport settles the child first,
 * then the set, since the newest set depends on the child, and only then loads the figures and
 * hands them to the grid, chart and labels. The selectors are filled with their signals blocked
 * there, because each of them would start another refresh. The recorder's thread never touches a
 * widget: its state handler queues a refresh onto the application's thread.
 */
#include "ReportWindow.h"

#include "ChildrenMenu.h"
#include "CsvExport.h"
#include "CsvSaving.h"
#include "FactGridTable.h"
#include "Language.h"
#include "MenuChoices.h"
#include "PlainLabels.h"
#include "PracticeRecorder.h"
#include "ProblemSetSelector.h"
#include "RecordNotice.h"
#include "ScoreChart.h"
#include "ShownDate.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace pondwise {

namespace {

// Holds a cell's FactState as an int, so that the state can be read back without taking apart the
// cell's text.
constexpr int kStateRole = Qt::UserRole + 1;

// The legend's order.
constexpr std::array<FactState, 4> kLegendStates{FactState::Known, FactState::Due, FactState::Weak,
                                                 FactState::NotYetSeen};

// How long ago `thenMs` was, in days of the calendar: today, yesterday, 36 days ago.
QString DaysAgo(std::int64_t thenMs, std::int64_t nowMs) {
    // Counts calendar dates in local time, not spans of 24 hours: a meeting at 23:50 read at 00:10
    // is yesterday, though only twenty minutes have passed.
    const auto days = static_cast<int>(QDateTime::fromMSecsSinceEpoch(thenMs).date().daysTo(
        QDateTime::fromMSecsSinceEpoch(nowMs).date()));
    // A negative count, as after the clock was set back, also reads as today.
    if (days <= 0) {
        return QCoreApplication::translate("ReportWindow", "今天");
    }
    if (days == 1) {
        return QCoreApplication::translate("ReportWindow", "昨天");
    }
    return QCoreApplication::translate("ReportWindow", "%n 天前", nullptr, days);
}

// The fact's counts over all time, then what the memory model reads of it now, in words a parent
// reads at a glance: a landing with no mother waiting tells nothing of the fact, and is left out.
QString FactDetails(const FactCounts& c, const FactReading* reading, std::int64_t nowMs) {
    QString details =
        QCoreApplication::translate("ReportWindow", "%1：找到妈妈 %2 次，错过妈妈 %3 次")
            .arg(QString::fromStdString(c.question))
            .arg(c.met)
            .arg(c.missed);
    // A null reading leaves the counts alone in the text. With one, a chance of 0.874 is shown as
    // 87%. The date and the days are filled in by a single arg call, so neither can be mistaken
    // for the other's placeholder.
    if (reading != nullptr) {
        details += QLatin1Char('\n') +
                   QCoreApplication::translate("ReportWindow",
                                               "现在找到妈妈的机会约 %1%，上次见到：%2（%3）")
                       .arg(std::lround(reading->findChance * 100))
                       .arg(ShownDate(QDateTime::fromMSecsSinceEpoch(reading->lastMetMs)),
                            DaysAgo(reading->lastMetMs, nowMs));
        if (reading->state == FactState::Due) {
            details += QLatin1Char('\n') +
                       QCoreApplication::translate("ReportWindow",
                                                   "上次练过后在 90% 以上，现在低于 90%：该复习了");
        }
    }
    return details;
}

// Widest line of a fact in the list; longer ones end in "…".
constexpr int kFactWidth = 260;
// Shaping a megabyte to elide it would stall the window: only the start is measured.
constexpr int kLongestMeasured = 400;

// Cuts by characters first, then by pixels, so the cost of shaping stays bounded whatever the
// length of the text.
QString Elided(const QString& text, const QFontMetrics& metrics, int width) {
    return metrics.elidedText(text.left(kLongestMeasured), Qt::ElideRight, width);
}

} // namespace

// There is no default case, so a compiler that checks switches can point out a state added later.
// NotYetSeen shares the final return with values outside the enum.
QString ReportWindow::symbolOf(FactState state) {
    switch (state) {
    case FactState::Known:
        return QStringLiteral("√");
    case FactState::Due:
        return QStringLiteral("↻");
    case FactState::Weak:
        return QStringLiteral("△");
    case FactState::NotYetSeen:
        break;
    }
    return QStringLiteral("·");
}

// Soft colours, told apart by lightness as well as by hue; the symbols carry the meaning too.
QColor ReportWindow::colourOf(FactState state) {
    // The backgrounds are all light, which the fixed dark text set in showGrid relies on.
    switch (state) {
    case FactState::Known:
        return {190, 226, 180};
    case FactState::Due:
        return {178, 208, 246};
    case FactState::Weak:
        return {248, 210, 140};
    case FactState::NotYetSeen:
        break;
    }
    return {238, 238, 238};
}

// The widgets are made without a parent. Adding the finished rows to the layout installed on this
// window gives them one, and from then on the window deletes them. The texts stay empty until
// retranslateUi at the end.
ReportWindow::ReportWindow(PracticeRecorder& record, ProblemSetSource problemSets, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(record), selector_(new QComboBox),
      childSelector_(new QComboBox), knowledge_(PlainLabel()), message_(NoticeLabel()),
      grid_(new QTableWidget), details_(PlainLabel()), chart_(new ScoreChart),
      toPractise_(PlainLabel()), today_(PlainLabel()), export_(new QPushButton),
      setLabel_(PlainLabel()), childLabel_(PlainLabel()), legendBar_(PlainLabel()),
      chartHeading_(Heading()), practiseHeading_(Heading()), problemSets_(std::move(problemSets)) {
    // Closing only hides the window, so the chosen set and child and the first-opening flag
    // outlive it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Filled before the selector is connected below, so that filling it cannot start a refresh on
    // a window still being built.
    ListProblemSets(*selector_);
    auto* top = new QHBoxLayout;
    top->addWidget(setLabel_);
    top->addWidget(selector_);
    top->addSpacing(16);
    top->addWidget(childLabel_);
    childSelector_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(childSelector_);
    top->addStretch();
    top->addWidget(export_);

    // One label per colour, so that no label needs markup.
    auto* legend = new QHBoxLayout;
    // The swatches take symbol and colour from the same two functions as the grid's cells, so
    // legend and grid cannot drift apart.
    for (std::size_t i = 0; i < kLegendStates.size(); ++i) {
        const FactState state = kLegendStates[i];
        auto* swatch = PlainLabel(QStringLiteral(" %1 ").arg(symbolOf(state)));
        swatch->setStyleSheet(QStringLiteral("background: %1;").arg(colourOf(state).name()));
        legend->addWidget(swatch);
        legendLabels_[i] = PlainLabel();
        legend->addWidget(legendLabels_[i]);
        legend->addSpacing(10);
    }
    legend->addWidget(legendBar_);
    legend->addStretch();

    SetUpFactGrid(*grid_, 62, 30, *details_);
    // A fact's details take up to three lines where the hint before took one: kept that tall
    // from the start, so that choosing a fact never squeezes the grid into a scrollbar.
    details_->setMinimumHeight(3 * details_->fontMetrics().lineSpacing() + 4);
    details_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* bottom = new QHBoxLayout;
    auto* chartBox = new QVBoxLayout;
    chartBox->addWidget(chartHeading_);
    chartBox->addWidget(chart_);
    auto* practiseBox = new QVBoxLayout;
    practiseBox->addWidget(practiseHeading_);
    toPractise_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The Ignored policy keeps the text's own width from widening the window. The minimum set next
    // is the width the facts are elided to, so a shortened line still fits.
    toPractise_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    toPractise_->setMinimumWidth(kFactWidth);
    practiseBox->addWidget(toPractise_, 1);
    bottom->addLayout(chartBox, 3);
    bottom->addSpacing(16);
    bottom->addLayout(practiseBox, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(message_);
    layout->addLayout(legend);
    layout->addWidget(grid_);
    layout->addWidget(knowledge_);
    layout->addWidget(details_);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    layout->addSpacing(6);
    layout->addWidget(today_);

    connect(selector_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(childSelector_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(export_, &QPushButton::clicked, this, &ReportWindow::chooseExportFile);

    // The recorder's thread says when its check is done or the record's state changes; the
    // window reads again on its own thread.
    record_.setStateHandler([self = QPointer<ReportWindow>(this)] {
        // Posted to qApp rather than to the window, which may be destroyed while the recorder's
        // thread is in here. The pointer is tested only on the application's thread, where the
        // window is also destroyed, so it cannot vanish between the test and the call.
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self) {
                    self->refresh();
                }
            },
            Qt::QueuedConnection);
    });
    // Opened only after the handler is in place, so that no change of state brought about by the
    // opening is missed. The retranslateUi call that follows ends in the first refresh.
    record_.openRecord();
    retranslateUi();
}

// Every text in the language shown; the texts that come with the record are read anew.
void ReportWindow::retranslateUi() {
    setWindowTitle(QCoreApplication::translate("ReportWindow", "练习报告"));
    export_->setText(QCoreApplication::translate("ReportWindow", "导出 CSV…"));
    setLabel_->setText(QCoreApplication::translate("ReportWindow", "题组："));
    childLabel_->setText(QCoreApplication::translate("ReportWindow", "孩子："));
    NameProblemSets(*selector_);
    // The order must be that of kLegendStates: the swatch beside each label was built from the
    // same index.
    const std::array<QString, 4> legend{QCoreApplication::translate("ReportWindow", "已掌握"),
                                        QCoreApplication::translate("ReportWindow", "该复习了"),
                                        QCoreApplication::translate("ReportWindow", "薄弱"),
                                        QCoreApplication::translate("ReportWindow", "还没见过")};
    for (std::size_t i = 0; i < legend.size(); ++i) {
        legendLabels_[i]->setText(legend[i]);
    }
    legendBar_->setText(
        QCoreApplication::translate("ReportWindow", "（找到妈妈的机会在 90% 以上算已掌握）"));
    // Puts the hint back in place of the details of a chosen fact, which would otherwise stay in
    // the former language.
    details_->setText(QCoreApplication::translate("ReportWindow", "点一道题，看它的次数。"));
    chartHeading_->setText(QCoreApplication::translate("ReportWindow", "最近 30 局的得分"));
    practiseHeading_->setText(QCoreApplication::translate("ReportWindow", "最需要练习的题"));
    // Comes last because the notice, the counts, the tooltips and today's line are composed while
    // the record is read, and only a new read puts them into the new language.
    refresh();
}

// On false the caller must stop: the notice and the disabled parts are already set. Nothing polls
// here; the state handler brings the next refresh, and showReport enables the parts again.
bool ReportWindow::recordChecked() {
    if (record_.state().checked) {
        return true;
    }
    showNotice(QCoreApplication::translate("ReportWindow", "正在检查练习记录……"));
    // Remembered for the first showReport, which then fits the window's size to the set it picks.
    waited_ = true;
    // The casts give the list a single element type; without them the two pointer types could not
    // share one initializer list.
    for (QWidget* part : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(export_)}) {
        part->setEnabled(false);
    }
    return false;
}

// Puts the classroom's notice before any other text. With an empty `text` the joining line break
// is trimmed away, and with nothing at all to say the label is hidden and takes up no room.
void ReportWindow::showNotice(const QString& text) {
    const QString shown =
        classroomMissing_ ? (ClassroomMissingNotice() + QLatin1Char('\n') + text).trimmed() : text;
    message_->setText(shown);
    message_->setVisible(!shown.isEmpty());
}

// The flag shows only through showNotice, so a change needs a refresh; an unchanged value costs no
// read of the record.
void ReportWindow::setClassroomMissing(bool missing) {
    if (missing != classroomMissing_) {
        classroomMissing_ = missing;
        refresh();
    }
}

// The recorder is only borrowed and may go on after this window, so its handler is taken back. A
// refresh already queued finds its QPointer null and does nothing.
ReportWindow::~ReportWindow() {
    record_.setStateHandler({});
}

// Choosing another index emits currentIndexChanged, which refreshes by itself. An index already
// shown emits nothing, so the refresh is called directly. A set that is not in the list leaves the
// choice as it is and just reads anew.
void ReportWindow::showSet(int problemSet) {
    const int index = selector_->findData(problemSet);
    if (index >= 0 && index != selector_->currentIndex()) {
        selector_->setCurrentIndex(index);
    } else {
        refresh();
    }
}

// Coming back to the window shows what the games played meanwhile have added.
void ReportWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain is
    // worth a read.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        refresh();
    } else if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
}

// Has three outcomes: the check is still running and recordChecked has said so, the store was read
// and showReport has filled the window, or the record cannot be opened. In the last case
// everything taken from an earlier read is cleared, so that old figures never stand beside the
// notice of a failure.
void ReportWindow::refresh() {
    if (!recordChecked()) {
        return;
    }
    const bool opened =
        record_.withStore([this](RecordAccess& store) { showReport(store, record_.state()); });
    if (opened) {
        return;
    }
    for (QWidget* part : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(details_),
                          static_cast<QWidget*>(export_)}) {
        part->setEnabled(false);
    }
    showNotice(RecordNotice(record_.state(), false));
    // With no readings, every cell falls back to NotYetSeen, so the questions of the set can still
    // be looked at.
    showGrid(BuildFactGrid(selector_->currentData().toInt(), {}, problemSets_), {},
             QDateTime::currentMSecsSinceEpoch());
    // Leaving the list empty also makes showChildren ask the store for the chosen child at the
    // next read that succeeds.
    childSelector_->clear();
    knowledge_->clear();
    chart_->setScores({});
    toPractise_->clear();
    today_->clear();
}

void ReportWindow::showReport(RecordAccess& store, const RecordingState& recording) {
    // This runs only inside withStore, so waiting for the check or failing to open does not use up
    // the first opening. From the second read on, the set and child chosen in the window are kept.
    const bool firstOpening = !storeTried_;
    storeTried_ = true;
    for (QWidget* part : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(details_),
                          static_cast<QWidget*>(export_)}) {
        part->setEnabled(true);
    }
    const std::int64_t child = showChildren(store, firstOpening);
    // It opens at the set played last, the one a parent most likely asks about.
    if (firstOpening) {
        if (const auto newest = store.newestGameSet(child)) {
            // A signal from here would call refresh again from within the read that is going on. A
            // newest set that is no longer listed gives -1, which max turns into the first item.
            const QSignalBlocker quiet(selector_);
            selector_->setCurrentIndex(std::max(0, selector_->findData(*newest)));
        }
    }
    // Read only now, after the first opening may have moved the selector.
    const int problemSet = selector_->currentData().toInt();
    const QDate today = QDate::currentDate();
    const std::int64_t nowMs = QDateTime::currentMSecsSinceEpoch();
    // Today runs from local midnight to the next one. The end comes from the next date rather than
    // from adding 24 hours, so a day of 23 or 25 hours at a clock change is still covered whole.
    const PracticeReport report = LoadPracticeReport(
        store, problemSet, today.startOfDay().toMSecsSinceEpoch(),
        today.addDays(1).startOfDay().toMSecsSinceEpoch(), nowMs, child, problemSets_);
    knowledge_->setText(QCoreApplication::translate(
                            "ReportWindow", "已掌握 %1 / %2（该复习 %3，薄弱 %4，还没见过 %5）")
                            .arg(report.knowledge.known)
                            .arg(report.knowledge.facts())
                            .arg(report.knowledge.due)
                            .arg(report.knowledge.weak)
                            .arg(report.knowledge.notYetSeen));

    // Either part may be empty. The trim before showing removes the line break left at the front
    // when only the hint for an empty record remains.
    QString note = RecordNotice(recording, true);
    if (!report.anyGame) {
        note += QLatin1Char('\n') +
                QCoreApplication::translate(
                    "ReportWindow", "还没有练习记录。玩过一局之后，这里会显示每道题做得怎么样。");
    }
    showNotice(note.trimmed());

    showGrid(report.grid, report.readings, nowMs);
    std::vector<std::int32_t> scores;
    for (const GameScore& g : report.lastGames) {
        scores.push_back(g.score);
    }
    chart_->setScores(std::move(scores));
    showToPractise(report.toPractise);
    // The zero timer puts the resizing off until control is back in the event loop, after this
    // read has filled the widgets. Having the window as its context, it is dropped if the window
    // goes first.
    if (firstOpening && waited_) {
        // Shown while the record was checked, before the set played last was known: the
        // window takes that set's size now.
        QTimer::singleShot(0, this, [this] { adjustSize(); });
    }
    const int games = report.today.games;
    // Half a minute is added before the whole-number division, which rounds to the nearest minute:
    // 89,999 ms gives 1 and 90,000 ms gives 2, while play under 30 seconds shows as 0.
    const auto minutes = static_cast<int>((report.today.playedMs + 30000) / 60000);
    const int met = report.today.factsMet;
    // Each count is translated on its own, since a translation can pick its plural form for one
    // number only.
    today_->setText(
        QCoreApplication::translate("ReportWindow", "今天：%1，%2，%3")
            .arg(QCoreApplication::translate("ReportWindow", "%n 局", nullptr, games),
                 QCoreApplication::translate("ReportWindow", "%n 分钟", nullptr, minutes),
                 QCoreApplication::translate("ReportWindow", "找到妈妈 %n 次", nullptr, met)));
    keepWithinScreen();
}

// Returns the id that the rest of the read must use, which is not always the one shown before:
// that child may be gone from the store.
std::int64_t ReportWindow::showChildren(RecordAccess& store, bool firstOpening) {
    std::int64_t shown = childSelector_->currentData().toLongLong();
    // An empty list has no current item to keep, as after a read that failed, so the store's
    // chosen child is taken, or kFirstChild when there is none.
    if (firstOpening || childSelector_->count() == 0) {
        const std::optional<Child> chosen = store.chosenChild();
        shown = chosen ? chosen->id : kFirstChild;
    }
    // Clearing and refilling change the current index several times, and each change would start a
    // refresh inside this one.
    const QSignalBlocker quiet(childSelector_);
    childSelector_->clear();
    for (const Child& c : store.children()) {
        // A combo box shows its items as plain text.
        childSelector_->addItem(ShownChildName(c.name), QVariant::fromValue<qlonglong>(c.id));
    }
    // A child deleted meanwhile: the first one is shown.
    childSelector_->setCurrentIndex(
        std::max(0, childSelector_->findData(QVariant::fromValue<qlonglong>(shown))));
    // With no children listed there is no item data to read, so kFirstChild stands in for the
    // queries that follow.
    return childSelector_->count() > 0 ? childSelector_->currentData().toLongLong() : kFirstChild;
}

void ReportWindow::showToPractise(const std::vector<std::string>& facts) {
    if (facts.empty()) {
        toPractise_->setText(QCoreApplication::translate("ReportWindow", "（还没有错过的题）"));
        // Removes the tooltip that a former set or child may have left.
        toPractise_->setToolTip({});
        return;
    }
    QStringList shown;
    QStringList whole;
    bool cut = false;
    for (const std::string& fact : facts) {
        const QString text = QString::fromStdString(fact);
        shown << Elided(text, toPractise_->fontMetrics(), kFactWidth);
        // One shortened fact is enough to give the tooltip, which then lists all the facts whole
        // and in the same order.
        cut = cut || shown.back() != text;
        whole << text;
    }
    toPractise_->setText(shown.join(QLatin1Char('\n')));
    toPractise_->setToolTip(cut ? PlainToolTip(whole.join(QLatin1Char('\n'))) : QString());
}

// However long a text of the record, the window and its export button stay on the screen.
void ReportWindow::keepWithinScreen() {
    // The available area leaves out taskbars and docks. It is taken again after each report, so a
    // window moved to another screen gets that screen's limit at its next read.
    if (const QScreen* where = screen()) {
        setMaximumSize(where->availableGeometry().size());
    }
}

void ReportWindow::showGrid(const FactGrid& grid,
                            const std::map<std::string, FactReading>& readings,
                            std::int64_t nowMs) {
    FillFactGrid(*grid_, grid, [&](QTableWidgetItem& item, const FactCounts& fact) {
        // Counts and readings are matched by the question's exact text. A fact without a reading
        // is shown as NotYetSeen, and its tooltip holds only the counts.
        const auto read = readings.find(fact.question);
        const FactReading* reading = read != readings.end() ? &read->second : nullptr;
        const FactState state = reading != nullptr ? reading->state : FactState::NotYetSeen;
        item.setText(symbolOf(state) + QStringLiteral(" ") + QString::fromStdString(fact.question));
        item.setBackground(colourOf(state));
        // A fixed dark colour, since the backgrounds are fixed too: a dark theme's light text
        // would be hard to read on them.
        item.setForeground(QColor(40, 40, 40));
        // The set's own question, never a text from the record.
        item.setToolTip(FactDetails(fact, reading, nowMs));
        item.setData(kStateRole, static_cast<int>(state));
    });
}

// QSaveFile writes to a temporary file and puts it in the place of `file` only at commit, so an
// export that fails halfway leaves an earlier file of that name as it was.
bool ReportWindow::exportCsv(const QString& file) {
    QSaveFile out(file);
    bool written = out.open(QIODevice::WriteOnly);
    // Streamed into the file, each name as the menus show it.
    const bool read = written && record_.withStore([&](RecordAccess& store) {
        written = WriteLandingsCsv(
            store, [&out](std::string_view piece) { return WriteWhole(out, piece); },
            CoreTranslator(),
            [](const std::string& stored) { return ShownChildName(stored).toStdString(); });
    });
    // The file opened, but the store could not be read. Cancelling throws the temporary file away,
    // so that commit never replaces an earlier export with one that lacks the rows.
    if (written && !read) {
        out.cancelWriting();
        return false;
    }
    // Reached with `written` false when opening or writing failed. Commit is then not even tried,
    // and the temporary file goes with `out`. A commit that fails is reported in the same way.
    if (!written || !out.commit()) {
        // Set directly on the label, so it stands only until the next refresh puts the record's
        // own notice back.
        message_->setText(QCoreApplication::translate("ReportWindow", "无法写入 %1：%2")
                              .arg(file, out.errorString()));
        message_->show();
        return false;
    }
    return true;
}

void ReportWindow::chooseExportFile() {
    const QString file =
        ChooseCsvFile(this, QCoreApplication::translate("ReportWindow", "导出 CSV"),
                      QCoreApplication::translate("ReportWindow", "练习记录.csv"));
    // An empty name is taken as no file chosen, and nothing is written.
    if (!file.isEmpty()) {
        exportCsv(file);
    }
}

} // namespace pondwise
