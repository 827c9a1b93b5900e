/*
 * Runs the class window: a login page and a class page in a stack, with a notice above. Logging
 * in, reading, changing and exporting each send a question through ask(); the reply comes later to
 * answered(), which keeps the overview, picks the page and the notice, and redraws through
 * showClass(). While a question is out the server must not be read, so busy() is tested before
 * server(). `overview_` is the class last read, and `setChosen_` tells a set that was picked from
 * one left to the program.
 */
#include "ClassWindow.h"

#include "ClassCsv.h"
#include "ClassFailureWords.h"
#include "ClassLoginForm.h"
#include "ClassNeedsGrid.h"
#include "ClassTableModel.h"
#include "CsvSaving.h"
#include "Language.h"
#include "MenuChoices.h"
#include "PlainLabels.h"
#include "ProblemSetSelector.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace pondwise {

namespace {

constexpr int kLoginPage = 0;
constexpr int kClassPage = 1;

// The class's page fits a classroom projector of 1024 x 768: the children's list no narrower
// than its numbers and dates.
constexpr int kTableMinimumWidth = 440;

} // namespace

ClassWindow::ClassWindow(ProblemSetSource problemSets, std::string service, QWidget* parent)
    : QWidget(parent, Qt::Window), problemSets_(std::move(problemSets)),
      asker_(std::move(service), [this](ClassReply answer) { answered(std::move(answer)); }),
      pages_(new QStackedWidget), loginForm_(new ClassLoginForm([this] { logIn(); })),
      setLabel_(PlainLabel()), selector_(new QComboBox), who_(PlainLabel()),
      refresh_(new QPushButton), logOut_(new QPushButton), export_(new QPushButton),
      tableHeading_(Heading()), rows_(new ClassTableModel),
      sortedRows_(new QSortFilterProxyModel(this)), table_(new QTableView),
      children_(new ClassChildrenButtons([this] { return chosenChild(); },
                                         [this](ClassChange what) {
                                             ask(ChangeAndRead(std::move(what), shownSet(),
                                                               problemSets_));
                                         },
                                         [this](const ClassOutcome& why) { showOutcome(why); })),
      gridHeading_(Heading()), gridNote_(PlainLabel()), grid_(new QTableWidget),
      details_(PlainLabel()), summary_(PlainLabel()), message_(NoticeLabel()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    rows_->setParent(this);
    pages_->addWidget(loginForm_);
    // This must come before enableParts(), which reaches chosenChild() through the children's
    // buttons: the table has a selection model only once its model is set.
    pages_->addWidget(buildClassPage());
    // The stack already stands at the login page, where showPage(kLoginPage) would return at once.
    // Moving to the class page first makes it set the size policies and ask for a resize.
    pages_->setCurrentIndex(kClassPage);
    showPage(kLoginPage);
    message_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(pages_, 1);

    retranslateUi();
    enableParts();
    // Comes after the texts are set, since the size is measured from them.
    sizeToPage();
}

ClassWindow::~ClassWindow() = default;

QLineEdit* ClassWindow::loginName() const {
    return loginForm_->loginName();
}

QLineEdit* ClassWindow::password() const {
    return loginForm_->password();
}

QPushButton* ClassWindow::loginButton() const {
    return loginForm_->loginButton();
}

QWidget* ClassWindow::buildClassPage() {
    auto* page = new QWidget;
    // The selector is filled before its signal is connected below, so filling it does not count as
    // a choice of set.
    ListProblemSets(*selector_);
    auto* top = new QHBoxLayout;
    top->addWidget(setLabel_);
    top->addWidget(selector_);
    top->addSpacing(16);
    top->addWidget(summary_);
    top->addStretch();
    top->addWidget(who_);
    top->addWidget(logOut_);
    top->addSpacing(8);
    top->addWidget(refresh_);
    top->addWidget(export_);

    sortedRows_->setSourceModel(rows_);
    sortedRows_->setSortRole(ClassTableModel::kSortRole);
    table_->setModel(sortedRows_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(26);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The other columns fit their contents; the name takes the width that is left.
    table_->horizontalHeader()->setSectionResizeMode(ClassTableModel::kName, QHeaderView::Stretch);
    table_->setAlternatingRowColors(true);
    table_->setMinimumWidth(kTableMinimumWidth);
    table_->setMinimumHeight(320);
    // The class opens in the server's order, no column marked; a click on a column sorts by it.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    // Turning sorting on sorts at once by the section the header marks, so the -1 has to be set
    // before this.
    table_->setSortingEnabled(true);
    auto* left = new QVBoxLayout;
    left->addWidget(tableHeading_);
    left->addWidget(table_, 1);
    left->addWidget(children_);

    SetUpClassNeedsGrid(*grid_, *details_);
    gridNote_->setWordWrap(true);
    details_->setWordWrap(true);
    auto* right = new QVBoxLayout;
    right->addWidget(gridHeading_);
    right->addWidget(gridNote_);
    right->addWidget(grid_);
    right->addWidget(details_);
    right->addStretch();

    auto* middle = new QHBoxLayout;
    // The grid keeps its size; the children's list takes whatever room is left.
    middle->addLayout(left, 1);
    middle->addSpacing(16);
    middle->addLayout(right, 0);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    connect(selector_, &QComboBox::currentIndexChanged, this, [this] {
        // Set first, because showClass() would otherwise move the selector back to a set of its
        // own choosing.
        setChosen_ = true;
        // Each set is read when it is shown: the model's work on a year's class is too much to
        // do for every set before showing one.
        if (overview_ && !overview_->hasRead(selector_->currentData().toInt())) {
            refresh();
        } else {
            showClass();
        }
    });
    connect(refresh_, &QPushButton::clicked, this, &ClassWindow::refresh);
    connect(logOut_, &QPushButton::clicked, this, &ClassWindow::logOut);
    connect(export_, &QPushButton::clicked, this, &ClassWindow::chooseExportFile);
    // Can be connected only after setModel(), which creates the selection model. Renaming and
    // removing depend on a chosen row.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableParts(); });
    return page;
}

void ClassWindow::retranslateUi() {
    setWindowTitle(QCoreApplication::translate("ClassWindow", "班级"));
    loginForm_->retranslate();
    setLabel_->setText(QCoreApplication::translate("ClassWindow", "题组："));
    NameProblemSets(*selector_);
    refresh_->setText(QCoreApplication::translate("ClassWindow", "刷新"));
    logOut_->setText(QCoreApplication::translate("ClassWindow", "退出登录"));
    export_->setText(QCoreApplication::translate("ClassWindow", "导出 CSV…"));
    tableHeading_->setText(QCoreApplication::translate("ClassWindow", "孩子们"));
    rows_->retranslate();
    children_->retranslate();
    gridHeading_->setText(QCoreApplication::translate("ClassWindow", "全班最需要练的题"));
    gridNote_->setText(QCoreApplication::translate(
        "ClassWindow", "每格是这道题薄弱或该复习的孩子占全班的比例；颜色越深，需要练的孩子越多。"));
    details_->setText(
        QCoreApplication::translate("ClassWindow", "点一道题，看有几个孩子需要练它。"));
    // While a question is out, the server is the question's.
    if (!busy() && asker_.server().loggedIn()) {
        who_->setText(QCoreApplication::translate("ClassWindow", "登录为 %1")
                          .arg(QString::fromStdString(asker_.server().user())));
    }
    // The summary and the grid's tooltips hold translated text too, and are built anew here;
    // without a class this does nothing.
    showClass();
}

void ClassWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends this event when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
}

void ClassWindow::showNotice(const QString& text, const QString& details) {
    message_->setText(text);
    message_->setToolTip(PlainToolTip(details));
    // An empty text hides the notice, so showNotice({}) is the way to clear it.
    message_->setVisible(!text.isEmpty());
}

void ClassWindow::showOutcome(const ClassOutcome& outcome) {
    showNotice(ClassFailureInWords(outcome.failure), QString::fromStdString(outcome.message));
}

void ClassWindow::enableParts() {
    // The order matters: && stops at busy(), so the server is not touched while a question uses
    // it. The teacher() call below is shielded by `loggedIn` in the same way.
    const bool loggedIn = !busy() && asker_.server().loggedIn();
    loginForm_->setBusy(busy());
    for (QWidget* part : {static_cast<QWidget*>(refresh_), static_cast<QWidget*>(logOut_),
                          static_cast<QWidget*>(selector_)}) {
        part->setEnabled(loggedIn);
    }
    export_->setEnabled(loggedIn && overview_.has_value());
    children_->enableFor(loggedIn, loggedIn && asker_.server().teacher());
}

void ClassWindow::logIn() {
    // Return in the password field gets here without the button, so its being disabled is no
    // guard.
    if (busy() || !loginForm_->filled()) {
        return;
    }
    // Trimmed as filled() judges it; the password goes as it was typed.
    const std::string user = loginName()->text().trimmed().toStdString();
    std::string password = this->password()->text().toStdString();
    // The form keeps no password once it is sent: a wrong one is typed again.
    this->password()->clear();
    showNotice(QCoreApplication::translate("ClassWindow", "正在登录……"));
    ask(LogInAndRead(user, std::move(password), shownSet(), QDateTime::currentMSecsSinceEpoch(),
                     problemSets_));
}

void ClassWindow::logOut() {
    if (busy()) {
        return;
    }
    // Called directly on this thread, which is allowed because no question is out.
    asker_.server().logOut();
    overview_.reset();
    // The next login then opens at the set of the newest game again, not at the one picked in this
    // login.
    setChosen_ = false;
    rows_->clear();
    grid_->clear();
    showNotice({});
    showPage(kLoginPage);
    enableParts();
    sizeToPage();
}

void ClassWindow::refresh() {
    if (busy() || !asker_.server().loggedIn()) {
        return;
    }
    // Reads only the set shown; the reply replaces the whole overview, so a set read earlier is
    // read again when it is next shown.
    ask(ReadClass(shownSet(), QDateTime::currentMSecsSinceEpoch(), problemSets_));
}

std::optional<int> ClassWindow::shownSet() const {
    // Once a class has been read, its set counts as shown even if nobody picked it, so a refresh
    // stays on it. Before that, no value leaves the choice to the read.
    if (setChosen_ || overview_) {
        return selector_->currentData().toInt();
    }
    return std::nullopt;
}

void ClassWindow::ask(ClassQuestion question) {
    asker_.ask(std::move(question));
    // After the asker has taken the question, so that busy() is already true and the parts are
    // switched off. answered() switches them on again.
    enableParts();
}

void ClassWindow::answered(ClassReply answer) {
    // A reply without an overview leaves the last one in place: after a failed refresh the class
    // read before stays on screen, as long as the login holds.
    if (answer.overview) {
        overview_ = std::move(answer.overview);
    }
    const ClassServer& server = asker_.server();
    // Covers a refused login as well as one lost during a question. The class is forgotten with
    // the login.
    if (!server.loggedIn()) {
        overview_.reset();
        setChosen_ = false;
        showPage(kLoginPage);
        password()->setFocus();
    } else {
        showPage(kClassPage);
        who_->setText(QCoreApplication::translate("ClassWindow", "登录为 %1")
                          .arg(QString::fromStdString(server.user())));
    }
    // A failure comes before the note that this login may only look, and that note before
    // clearing. A pupil's login therefore sees the note again after each good reply.
    if (!answer.outcome.ok()) {
        showOutcome(answer.outcome);
    } else if (server.loggedIn() && !server.teacher()) {
        showNotice(ClassFailureInWords(ClassFailure::NotAllowed));
    } else {
        showNotice({});
    }
    showClass();
    enableParts();
    sizeToPage();
    // Done last, so that a failure to write the file stays on the notice and is not replaced by
    // the one chosen above.
    if (!exportFile_.isEmpty()) {
        // Taken out before use, so the file name serves one reply only. If the read failed,
        // nothing is written, and a later refresh does not write it either.
        const QString file = std::exchange(exportFile_, QString());
        if (answer.outcome.ok()) {
            exportCsv(file);
        }
    }
}

void ClassWindow::showPage(int page) {
    if (pages_->currentIndex() == page) {
        return;
    }
    // The page not shown takes no room: the login form is small, the class large.
    for (int i = 0; i < pages_->count(); ++i) {
        // An Ignored page's size hint does not count, so the stack asks for the size of the page
        // shown.
        const auto policy = i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages_->widget(i)->setSizePolicy(policy, policy);
    }
    pages_->setCurrentIndex(page);
    // The resize waits for sizeToPage(), which callers run once the page has its contents.
    resizePending_ = true;
}

void ClassWindow::sizeToPage() {
    // Only a change of page resizes the window; a refresh keeps the size the user gave it.
    if (!resizePending_) {
        return;
    }
    resizePending_ = false;
    if (pages_->currentIndex() == kLoginPage) {
        adjustSize();
        return;
    }
    // The class's size, within the screen.
    QSize size = sizeHint().expandedTo(QSize(1100, 640));
    if (const QScreen* where = screen()) {
        // For example, a hint of 900 x 700 first grows to 1100 x 700; with 1024 x 768 available it
        // then becomes 1024 x 700.
        size = size.boundedTo(where->availableGeometry().size());
    }
    resize(size);
}

void ClassWindow::showSet(int problemSet) {
    // Set here as well as in the selector's handler, because Qt reports only a changed index:
    // asking for the set already shown would otherwise not count as a choice.
    setChosen_ = true;
    const int index = selector_->findData(problemSet);
    if (index >= 0) {
        selector_->setCurrentIndex(index);
    }
}

void ClassWindow::showClass() {
    if (!overview_) {
        return;
    }
    // It opens at the set of the class's newest game, the one read first.
    if (!setChosen_) {
        for (const ProblemSetChoice& choice : kProblemSetChoices) {
            if (overview_->hasRead(choice.number)) {
                // Without the blocker the selector's handler would run, mark this set as picked
                // and call showClass() from within itself.
                const QSignalBlocker quiet(selector_);
                selector_->setCurrentIndex(std::max(0, selector_->findData(choice.number)));
                break;
            }
        }
    }
    const int problemSet = selector_->currentData().toInt();
    // Read before the rows are replaced, as the model's reset empties the selection.
    const std::optional<ClassChildrenButtons::Chosen> chosen = chosenChild();
    rows_->show(overview_->children, problemSet);
    // The child chosen before stays chosen, wherever the sorting puts them.
    for (int row = 0; chosen && row < sortedRows_->rowCount(); ++row) {
        // These are the proxy's rows, in sorted order, which is what selectRow() expects. A child
        // who is gone from the list matches none, and nothing is chosen.
        if (sortedRows_->index(row, ClassTableModel::kName)
                .data(ClassTableModel::kIdRole)
                .toLongLong() == chosen->id) {
            table_->selectRow(row);
            break;
        }
    }
    // The first child's count of facts stands for the class. An empty class has no child to ask,
    // so the facts are counted from its needs.
    const int facts = overview_->children.empty()
                          ? static_cast<int>(overview_->needsOf(problemSet).size())
                          : overview_->children.front().knowledgeOf(problemSet).facts();
    summary_->setText(QCoreApplication::translate("ClassWindow", "%1 个孩子，这一组 %2 道题")
                          .arg(overview_->children.size())
                          .arg(facts));
    ShowClassNeeds(*grid_, *overview_, problemSet, problemSets_);
    // The model's reset drops the selection without a selectionChanged signal, so the buttons for
    // the chosen child are brought up to date here.
    enableParts();
}

std::optional<ClassChildrenButtons::Chosen> ClassWindow::chosenChild() const {
    // Asking for the name column gives the cell that carries both the id and the name. That name
    // is the one the table shows, so the dialogs use the same.
    const QModelIndexList chosen = table_->selectionModel()->selectedRows(ClassTableModel::kName);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return ClassChildrenButtons::Chosen{chosen.front().data(ClassTableModel::kIdRole).toLongLong(),
                                        chosen.front().data().toString()};
}

bool ClassWindow::exportCsv(const QString& file) {
    if (!overview_) {
        return false;
    }
    const std::string csv = ClassCsv(*overview_, CoreTranslator());
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed export
    // leaves an existing file as it was.
    QSaveFile out(file);
    // The steps stop at the first that fails, and errorString() below then tells of that one.
    if (!out.open(QIODevice::WriteOnly) || !WriteWhole(out, csv) || !out.commit()) {
        showNotice(QCoreApplication::translate("ClassWindow", "无法写入 %1：%2")
                       .arg(file, out.errorString()));
        return false;
    }
    return true;
}

void ClassWindow::chooseExportFile() {
    const QString file = ChooseCsvFile(this, QCoreApplication::translate("ClassWindow", "导出 CSV"),
                                       QCoreApplication::translate("ClassWindow", "班级.csv"));
    // Tested after the dialog has returned, so it is the state at the moment of asking that
    // counts.
    if (file.isEmpty() || busy() || !asker_.server().loggedIn()) {
        return;
    }
    // Every set goes into the file: they are read for it, and the file written once they are.
    exportFile_ = file;
    showNotice(QCoreApplication::translate("ClassWindow", "正在读取全班每一组的记录……"));
    // The file is written from answered(), which finds the name in `exportFile_`; here the reading
    // is only started.
    ask(ReadEverySet(QDateTime::currentMSecsSinceEpoch(), problemSets_));
}

} // namespace pondwise
