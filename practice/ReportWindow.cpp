/*
 * Shows the stored practice results of one problem set as a coloured grid of questions, a chart of
 * recent scores, a list of missed facts and a line for today, and exports landings as CSV. The
 * constructor builds the widgets, selects a set and calls refresh, which reads a new report from
 * the store and fills every part from it. Changing the set or returning to the window runs refresh
 * again. The number kept as item data in selector_ decides which set is read, and each grid cell's
 * tooltip is also the source of the details line.
 */
#include "ReportWindow.h"

#include "ScoreChart.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pondwise {

namespace {

// Role under which showGrid keeps a cell's standing as an int; Qt leaves roles from Qt::UserRole
// upward to applications.
constexpr int kStandingRole = Qt::UserRole + 1;

// The result becomes a cell's tooltip, which showDetails copies to the line below the grid, so
// both places show the same wording.
QString FactDetails(const FactCounts& c) {
    return QStringLiteral("%1：找到妈妈 %2 次，错过妈妈 %3 次，还没有妈妈 %4 次")
        .arg(QString::fromStdString(c.question))
        .arg(c.met)
        .arg(c.missed)
        .arg(c.noMotherYet);
}

QLabel* Heading(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// There is no default case, so a compiler that checks enum switches can point out a new standing.
// NotYetSeen falls out to the dot at the end.
QString ReportWindow::symbolOf(FactStanding standing) {
    switch (standing) {
    case FactStanding::MetEveryTime:
        return QStringLiteral("√");
    case FactStanding::Mixed:
        return QStringLiteral("△");
    case FactStanding::MostlyMissed:
        return QStringLiteral("×");
    case FactStanding::NotYetSeen:
        break;
    }
    return QStringLiteral("·");
}

// Soft colours, told apart by lightness as well as by hue; the symbols carry the meaning too.
QColor ReportWindow::colourOf(FactStanding standing) {
    switch (standing) {
    case FactStanding::MetEveryTime:
        return {190, 226, 180};
    case FactStanding::Mixed:
        return {248, 226, 150};
    case FactStanding::MostlyMissed:
        return {240, 160, 140};
    case FactStanding::NotYetSeen:
        break;
    }
    return {238, 238, 238};
}

// The widgets start without a parent and get this window as theirs once the layouts holding them
// are installed, so it deletes them.
ReportWindow::ReportWindow(QString recordFile, QWidget* parent)
    : QWidget(parent, Qt::Window),
      store_(std::make_unique<PracticeStore>(recordFile.toStdString())), selector_(new QComboBox),
      message_(new QLabel), grid_(new QTableWidget), details_(new QLabel), chart_(new ScoreChart),
      toPractise_(new QLabel), today_(new QLabel),
      export_(new QPushButton(QStringLiteral("导出 CSV…"))) {
    setWindowTitle(QStringLiteral("练习报告"));
    // Closing only hides the window, so the object stays valid and can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The set number is stored as item data, because it differs from the index: set 3 sits at
    // index 2. Code that selects or reads a set goes through findData or currentData.
    for (int set = 1; set <= 5; ++set) {
        selector_->addItem(QString::fromStdString(ProblemSetName(set)), set);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("题组：")));
    top->addWidget(selector_);
    top->addStretch();
    top->addWidget(export_);

    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setStyleSheet(QStringLiteral("padding: 6px; background: #fff6dc;"));

    auto* legend = new QLabel;
    QString legendText;
    // The texts are plain UTF-8 literals, hence fromUtf8 below. Symbols and colours come from the
    // functions the grid uses, so legend and cells agree.
    for (const auto& [standing, text] : {std::pair{FactStanding::MetEveryTime, "每次都找到妈妈"},
                                         std::pair{FactStanding::Mixed, "有时错过"},
                                         std::pair{FactStanding::MostlyMissed, "常常错过"},
                                         std::pair{FactStanding::NotYetSeen, "还没练到"}}) {
        legendText +=
            QStringLiteral("<span style='background:%1'>&nbsp;%2&nbsp;</span> %3 "
                           "&nbsp;&nbsp;")
                .arg(colourOf(standing).name(), symbolOf(standing), QString::fromUtf8(text));
    }
    legend->setText(legendText);

    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without mouse tracking, cellEntered would fire only while a button is held, and hovering
    // would not update the details.
    grid_->setMouseTracking(true);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setDefaultSectionSize(62);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(30);
    grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    grid_->setStyleSheet(QStringLiteral("QTableWidget::item:selected { border: 2px solid #333; "
                                        "color: black; }"));
    details_->setText(QStringLiteral("点一道题，看它的次数。"));

    auto* bottom = new QHBoxLayout;
    auto* chartBox = new QVBoxLayout;
    chartBox->addWidget(Heading(QStringLiteral("最近 30 局的得分")));
    chartBox->addWidget(chart_);
    auto* practiseBox = new QVBoxLayout;
    practiseBox->addWidget(Heading(QStringLiteral("最需要练习的题")));
    toPractise_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    practiseBox->addWidget(toPractise_, 1);
    bottom->addLayout(chartBox, 3);
    bottom->addSpacing(16);
    bottom->addLayout(practiseBox, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(message_);
    layout->addWidget(legend);
    layout->addWidget(grid_);
    layout->addWidget(details_);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    layout->addSpacing(6);
    layout->addWidget(today_);

    connect(selector_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    // The signal also carries the previous cell; the lambda takes just the first two arguments,
    // the new row and column.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { showDetails(row, column); });
    connect(grid_, &QTableWidget::cellEntered, this,
            [this](int row, int column) { showDetails(row, column); });
    connect(export_, &QPushButton::clicked, this, &ReportWindow::chooseExportFile);

    // It opens at the set played last, the one a parent most likely asks about.
    if (store_->open()) {
        if (const auto newest = store_->newestGameSet()) {
            // The signal is blocked because refresh runs right after this; otherwise the report
            // would be loaded twice. A set missing from the list gives -1 from findData, which max
            // turns into the first entry.
            const QSignalBlocker quiet(selector_);
            selector_->setCurrentIndex(std::max(0, selector_->findData(*newest)));
        }
    }
    refresh();
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::showSet(int problemSet) {
    // A changed index reaches refresh through the connected signal. For the current set, or one
    // not in the list, no signal would come, so refresh is called directly and the selection
    // stays.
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
    // This event comes on losing activation too; the second test keeps the reload to gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        refresh();
    }
}

void ReportWindow::refresh() {
    // Opening is tried again on each refresh for as long as the store is not open.
    if (!store_->isOpen() && !store_->open()) {
        message_->setText(QStringLiteral("无法打开练习记录，这次的游戏不会被记下。\n原因：%1")
                              .arg(QString::fromStdString(store_->problem())));
        message_->show();
        for (QWidget* part : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(details_),
                              static_cast<QWidget*>(export_)}) {
            part->setEnabled(false);
        }
        // Building from an empty list removes counts left by an earlier read, as the calls below
        // do for the other parts.
        showGrid(BuildFactGrid(selector_->currentData().toInt(), {}));
        chart_->setScores({});
        toPractise_->clear();
        today_->clear();
        return;
    }
    const int problemSet = selector_->currentData().toInt();
    // The start of the day in local time, as milliseconds since the epoch.
    const std::int64_t startOfToday = QDate::currentDate().startOfDay().toMSecsSinceEpoch();
    const PracticeReport report = LoadPracticeReport(*store_, problemSet, startOfToday);

    QString note;
    // This notice ends in a line break so that the next one can follow it; trimmed() drops the
    // break when it stands alone.
    if (store_->movedAside()) {
        note = QStringLiteral("原来的练习记录已损坏，已另存为 %1，并重新开始记录。\n")
                   .arg(QString::fromStdString(store_->movedAside()->string()));
    }
    if (!report.anyGame) {
        note += QStringLiteral("还没有练习记录。玩过一局之后，这里会显示每道题做得怎么样。");
    }
    message_->setText(note.trimmed());
    message_->setVisible(!note.isEmpty());

    showGrid(report.grid);
    std::vector<std::int32_t> scores;
    for (const GameScore& g : report.lastGames) {
        scores.push_back(g.score);
    }
    chart_->setScores(std::move(scores));
    QStringList facts;
    for (const std::string& fact : report.toPractise) {
        facts << QString::fromStdString(fact);
    }
    toPractise_->setText(facts.isEmpty() ? QStringLiteral("（还没有错过的题）")
                                         : facts.join(QStringLiteral("\n")));
    // Adding 30000 before the integer division rounds to the nearest minute: 89999 ms gives 1,
    // 90000 ms gives 2.
    today_->setText(QStringLiteral("今天：%1 局，%2 分钟，找到妈妈 %3 次")
                        .arg(report.today.games)
                        .arg((report.today.playedMs + 30000) / 60000)
                        .arg(report.today.factsMet));
}

void ReportWindow::showGrid(const FactGrid& grid) {
    // clear() deletes the items and headers but keeps the table's dimensions, so both counts are
    // set anew for this grid.
    grid_->clear();
    grid_->setRowCount(static_cast<int>(grid.rows.size()));
    grid_->setColumnCount(static_cast<int>(grid.columns.size()));
    QStringList rowNames;
    for (const int row : grid.rows) {
        rowNames << QString::number(row);
    }
    QStringList columnNames;
    for (const int column : grid.columns) {
        // With the operation '+' and column 3 the header reads "+3".
        columnNames << QString(QChar::fromLatin1(grid.operation)) + QString::number(column);
    }
    grid_->setVerticalHeaderLabels(rowNames);
    grid_->setHorizontalHeaderLabels(columnNames);
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (std::size_t c = 0; c < grid.columns.size(); ++c) {
            auto* item = new QTableWidgetItem;
            const auto& fact = grid.cells[r][c];
            // A position without a fact gets an item that can be neither selected nor enabled, and
            // no tooltip, so showDetails ignores it.
            if (!fact) {
                item->setFlags(Qt::NoItemFlags);
            } else {
                const FactStanding standing = StandingOf(*fact);
                item->setText(symbolOf(standing) + QStringLiteral(" ") +
                              QString::fromStdString(fact->question));
                item->setBackground(colourOf(standing));
                // The cell colours are light whatever the desktop theme, so the text colour is
                // fixed to a dark one.
                item->setForeground(QColor(40, 40, 40));
                item->setToolTip(FactDetails(*fact));
                item->setData(kStandingRole, static_cast<int>(standing));
                item->setTextAlignment(Qt::AlignCenter);
            }
            // The table takes ownership of the item.
            grid_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
}

void ReportWindow::showDetails(int row, int column) {
    const QTableWidgetItem* item = grid_->item(row, column);
    // The item is null when no cell is current, where row and column are -1. The last details then
    // stay in view.
    if (item != nullptr && !item->toolTip().isEmpty()) {
        details_->setText(item->toolTip());
    }
}

// Returns true only once the file is committed. The export takes the whole store, not the selected
// set.
bool ReportWindow::exportCsv(const QString& file) {
    if (!store_->isOpen()) {
        return false;
    }
    const std::string csv = LandingsCsv(*store_);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(csv.data(), static_cast<qint64>(csv.size())) != static_cast<qint64>(csv.size()) ||
        !out.commit()) {
        // The two-argument arg() fills both places in one pass, so a percent sign in the file name
        // is not taken for a placeholder.
        message_->setText(QStringLiteral("无法写入 %1：%2").arg(file, out.errorString()));
        message_->show();
        return false;
    }
    return true;
}

void ReportWindow::chooseExportFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出 CSV"), QDir(folder).filePath(QStringLiteral("练习记录.csv")),
        QStringLiteral("CSV (*.csv)"));
    // The name is empty when the dialog was cancelled. A failed write is reported by exportCsv
    // itself.
    if (!file.isEmpty()) {
        exportCsv(file);
    }
}

} // namespace pondwise
