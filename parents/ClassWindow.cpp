#include "ClassWindow.h"

#include "ChildrenMenu.h"
#include "ClassCsv.h"
#include "FactTableShape.h"
#include "Language.h"
#include "MenuChoices.h"
#include "PlainLabels.h"
#include "PracticeReport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace pondwise {

namespace {

constexpr int kLoginPage = 0;
constexpr int kClassPage = 1;

// The class table's columns.
enum Column { kNameColumn, kKnownColumn, kDueColumn, kWeakColumn, kUnseenColumn, kPlayedColumn };
constexpr int kColumns = 6;

// The class's page fits a classroom projector of 1024 x 768: the grid's cells as narrow as a
// fact and its share need, and the children's list no narrower than its numbers and dates.
constexpr int kGridCellWidth = 48;
constexpr int kGridCellHeight = 40;
constexpr int kTableMinimumWidth = 440;

QString PlainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// The share of the class that needs a fact, as a shade from the report's "not yet seen" grey
// (nobody) to a deep version of its "weak" orange (everybody): the darker, the more children.
QColor ShadeOf(double share) {
    const QColor none(238, 238, 238);
    const QColor all(236, 142, 60);
    const double s = std::clamp(share, 0.0, 1.0);
    const auto mix = [s](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * s));
    };
    return {mix(none.red(), all.red()), mix(none.green(), all.green()),
            mix(none.blue(), all.blue())};
}

// What the teacher reads when something could not be done: plain words, the technical reason
// in the tooltip.
QString PlainWords(ClassFailure failure) {
    switch (failure) {
    case ClassFailure::None:
        return {};
    case ClassFailure::Unreachable:
        return QCoreApplication::translate(
            "ClassWindow", "连不上班级的服务器，或者连接断了。请检查网络，然后重新登录。");
    case ClassFailure::Untrusted:
        return QCoreApplication::translate(
            "ClassWindow",
            "服务器的证书不是学校的证书机构签发的，所以没有登录。请联系学校的管理员。");
    case ClassFailure::LoginRefused:
        return QCoreApplication::translate("ClassWindow",
                                           "登录名或密码不对，或者这个登录不能打开这个班级。");
    case ClassFailure::NoSuchClass:
        return QCoreApplication::translate(
            "ClassWindow", "服务器上没有这台电脑设置里写的班级。请联系学校的管理员。");
    case ClassFailure::UnknownSchema:
        return QCoreApplication::translate(
            "ClassWindow", "服务器上的班级数据是本程序不认识的版本。请联系学校的管理员。");
    case ClassFailure::NotAllowed:
        return QCoreApplication::translate(
            "ClassWindow", "这个登录只能查看班级。添加、改名和删除孩子需要老师的登录。");
    case ClassFailure::NoSuchChild:
        return QCoreApplication::translate("ClassWindow", "这个孩子已经不在服务器上了。");
    case ClassFailure::EmptyName:
        return QCoreApplication::translate("ClassWindow",
                                           "请输入名字。空格、换行和其他看不见的字符不算。");
    case ClassFailure::Other:
        break;
    }
    return QCoreApplication::translate("ClassWindow", "服务器没能完成这件事。");
}

QTableWidgetItem* NumberItem(int value) {
    auto* item = new QTableWidgetItem;
    // A number, so that sorting by the column goes 2, 10 and not 10, 2.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Asks with a dialog; the name typed comes back as typed.
std::optional<QString> AskWithDialog(QWidget* parent, const QString& title,
                                     const QString& current) {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent, title, QCoreApplication::translate("ClassWindow", "名字："),
                              QLineEdit::Normal, current, &ok);
    return ok ? std::optional<QString>(typed) : std::nullopt;
}

// The question holds a child's name: shown as text, never as markup.
bool ConfirmWithDialog(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("ClassWindow", "删除孩子"),
                    question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

// Reads the class with the set shown, or the one it opens at.
ClassWindow::Answer ClassWindow::ReadClass(ClassServer& server, std::int64_t nowMs,
                                           std::optional<int> set,
                                           const ProblemSetSource& problemSets) {
    Answer answer;
    ClassOverview overview;
    answer.outcome = server.open(overview, nowMs, set, problemSets);
    if (answer.outcome.ok()) {
        answer.overview = std::move(overview);
    }
    return answer;
}

ClassWindow::ClassWindow(ProblemSetSource problemSets, std::string service, QWidget* parent)
    : QWidget(parent, Qt::Window), problemSets_(std::move(problemSets)),
      server_(std::make_unique<ClassServer>(std::move(service))),
      askName_([this](const QString& title, const QString& current) {
          return AskWithDialog(this, title, current);
      }),
      confirm_([this](const QString& question) { return ConfirmWithDialog(this, question); }),
      pages_(new QStackedWidget), loginHeading_(Heading()), loginNameLabel_(PlainLabel()),
      passwordLabel_(PlainLabel()), loginName_(new QLineEdit), password_(new QLineEdit),
      login_(new QPushButton), setLabel_(PlainLabel()), selector_(new QComboBox),
      who_(PlainLabel()), refresh_(new QPushButton), logOut_(new QPushButton),
      export_(new QPushButton), tableHeading_(Heading()), table_(new QTableWidget),
      add_(new QPushButton), rename_(new QPushButton), remove_(new QPushButton),
      gridHeading_(Heading()), gridNote_(PlainLabel()), grid_(new QTableWidget),
      details_(PlainLabel()), summary_(PlainLabel()), message_(PlainLabel()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    pages_->addWidget(buildLoginPage());
    pages_->addWidget(buildClassPage());
    pages_->setCurrentIndex(kClassPage);
    showPage(kLoginPage);

    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setStyleSheet(QStringLiteral("padding: 6px; background: #fff6dc;"));
    message_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(pages_, 1);
    retranslateUi();
    enableParts();
    sizeToPage();
}

ClassWindow::~ClassWindow() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

QWidget* ClassWindow::buildLoginPage() {
    auto* page = new QWidget;
    loginName_->setMaxLength(63);
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(1000);
    loginName_->setMinimumWidth(260);
    auto* form = new QFormLayout;
    form->addRow(loginNameLabel_, loginName_);
    form->addRow(passwordLabel_, password_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(login_);
    login_->setDefault(true);

    auto* box = new QVBoxLayout;
    box->addWidget(loginHeading_);
    box->addSpacing(8);
    box->addLayout(form);
    box->addLayout(buttons);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(box);
    centred->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addLayout(centred);
    layout->addStretch(2);

    connect(login_, &QPushButton::clicked, this, &ClassWindow::logIn);
    connect(password_, &QLineEdit::returnPressed, this, &ClassWindow::logIn);
    connect(loginName_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(); });
    connect(loginName_, &QLineEdit::textChanged, this, [this] { enableParts(); });
    connect(password_, &QLineEdit::textChanged, this, [this] { enableParts(); });
    return page;
}

QWidget* ClassWindow::buildClassPage() {
    auto* page = new QWidget;
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        selector_->addItem(QString(), choice.number);
    }
    selector_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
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

    table_->setColumnCount(kColumns);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(26);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    table_->setAlternatingRowColors(true);
    table_->setMinimumWidth(kTableMinimumWidth);
    table_->setMinimumHeight(320);
    auto* childButtons = new QHBoxLayout;
    childButtons->addWidget(add_);
    childButtons->addWidget(rename_);
    childButtons->addWidget(remove_);
    childButtons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(tableHeading_);
    left->addWidget(table_, 1);
    left->addLayout(childButtons);

    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setMouseTracking(true);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setDefaultSectionSize(kGridCellWidth);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(kGridCellHeight);
    grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    grid_->setStyleSheet(QStringLiteral("QTableWidget::item:selected { border: 2px solid #333; "
                                        "color: black; }"));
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
    connect(add_, &QPushButton::clicked, this, &ClassWindow::addChild);
    connect(rename_, &QPushButton::clicked, this, &ClassWindow::renameChild);
    connect(remove_, &QPushButton::clicked, this, &ClassWindow::removeChild);
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { enableParts(); });
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { showDetails(row, column); });
    connect(grid_, &QTableWidget::cellEntered, this,
            [this](int row, int column) { showDetails(row, column); });
    return page;
}

void ClassWindow::retranslateUi() {
    setWindowTitle(QCoreApplication::translate("ClassWindow", "班级"));
    loginHeading_->setText(QCoreApplication::translate("ClassWindow", "用老师的登录打开班级"));
    loginNameLabel_->setText(QCoreApplication::translate("ClassWindow", "登录名："));
    passwordLabel_->setText(QCoreApplication::translate("ClassWindow", "密码："));
    login_->setText(QCoreApplication::translate("ClassWindow", "登录"));
    setLabel_->setText(QCoreApplication::translate("ClassWindow", "题组："));
    for (int i = 0; i < selector_->count(); ++i) {
        selector_->setItemText(i, QString::fromStdString(ProblemSetName(
                                      selector_->itemData(i).toInt(), CoreTranslator())));
    }
    refresh_->setText(QCoreApplication::translate("ClassWindow", "刷新"));
    logOut_->setText(QCoreApplication::translate("ClassWindow", "退出登录"));
    export_->setText(QCoreApplication::translate("ClassWindow", "导出 CSV…"));
    tableHeading_->setText(QCoreApplication::translate("ClassWindow", "孩子们"));
    table_->setHorizontalHeaderLabels({QCoreApplication::translate("ClassWindow", "孩子"),
                                       QCoreApplication::translate("ClassWindow", "已掌握"),
                                       QCoreApplication::translate("ClassWindow", "该复习"),
                                       QCoreApplication::translate("ClassWindow", "薄弱"),
                                       QCoreApplication::translate("ClassWindow", "还没见过"),
                                       QCoreApplication::translate("ClassWindow", "上次玩")});
    add_->setText(QCoreApplication::translate("ClassWindow", "添加孩子…"));
    rename_->setText(QCoreApplication::translate("ClassWindow", "改名…"));
    remove_->setText(QCoreApplication::translate("ClassWindow", "删除…"));
    gridHeading_->setText(QCoreApplication::translate("ClassWindow", "全班最需要练的题"));
    gridNote_->setText(QCoreApplication::translate(
        "ClassWindow", "每格是这道题薄弱或该复习的孩子占全班的比例；颜色越深，需要练的孩子越多。"));
    details_->setText(
        QCoreApplication::translate("ClassWindow", "点一道题，看有几个孩子需要练它。"));
    if (server_->loggedIn() && !busy_) {
        who_->setText(QCoreApplication::translate("ClassWindow", "登录为 %1")
                          .arg(QString::fromStdString(server_->user())));
    }
    showClass();
}

void ClassWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
}

void ClassWindow::showNotice(const QString& text, const QString& details) {
    message_->setText(text);
    message_->setToolTip(PlainToolTip(details));
    message_->setVisible(!text.isEmpty());
}

void ClassWindow::showOutcome(const ClassOutcome& outcome) {
    showNotice(PlainWords(outcome.failure), QString::fromStdString(outcome.message));
}

void ClassWindow::enableParts() {
    const bool loggedIn = !busy_ && server_->loggedIn();
    login_->setEnabled(!busy_ && !loginName_->text().trimmed().isEmpty() &&
                       !password_->text().isEmpty());
    loginName_->setEnabled(!busy_);
    password_->setEnabled(!busy_);
    const bool teacher = loggedIn && server_->teacher();
    for (QWidget* part : {static_cast<QWidget*>(refresh_), static_cast<QWidget*>(logOut_),
                          static_cast<QWidget*>(selector_)}) {
        part->setEnabled(loggedIn);
    }
    export_->setEnabled(loggedIn && overview_.has_value());
    add_->setEnabled(teacher);
    rename_->setEnabled(teacher && chosenChild().has_value());
    remove_->setEnabled(teacher && chosenChild().has_value());
    const QString onlyTeachers = teacher || !loggedIn
                                     ? QString()
                                     : QCoreApplication::translate("ClassWindow", "需要老师的登录");
    for (QPushButton* button : {add_, rename_, remove_}) {
        button->setToolTip(onlyTeachers);
    }
}

void ClassWindow::logIn() {
    if (busy_ || loginName_->text().trimmed().isEmpty() || password_->text().isEmpty()) {
        return;
    }
    const std::string user = loginName_->text().trimmed().toStdString();
    std::string password = password_->text().toStdString();
    // The form keeps no password once it is sent: a wrong one is typed again.
    password_->clear();
    const ProblemSetSource problemSets = problemSets_;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    showNotice(QCoreApplication::translate("ClassWindow", "正在登录……"));
    const std::optional<int> set = shownSet();
    ask([user, password = std::move(password), problemSets, now, set](ClassServer& server) mutable {
        Answer answer;
        answer.outcome = server.logIn(user, password);
        password.assign(password.size(), '\0');
        if (answer.outcome.ok()) {
            answer = ReadClass(server, now, set, problemSets);
        }
        return answer;
    });
}

void ClassWindow::logOut() {
    if (busy_) {
        return;
    }
    server_->logOut();
    overview_.reset();
    setChosen_ = false;
    table_->setRowCount(0);
    grid_->clear();
    showNotice({});
    showPage(kLoginPage);
    enableParts();
    sizeToPage();
}

void ClassWindow::refresh() {
    if (busy_ || !server_->loggedIn()) {
        return;
    }
    const ProblemSetSource problemSets = problemSets_;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const std::optional<int> set = shownSet();
    ask([problemSets, now, set](ClassServer& server) {
        return ReadClass(server, now, set, problemSets);
    });
}

std::optional<int> ClassWindow::shownSet() const {
    if (setChosen_ || overview_) {
        return selector_->currentData().toInt();
    }
    return std::nullopt;
}

void ClassWindow::change(std::function<ClassOutcome(ClassServer&)> what) {
    const ProblemSetSource problemSets = problemSets_;
    const std::optional<int> set = shownSet();
    ask([what = std::move(what), problemSets, set](ClassServer& server) {
        const ClassOutcome changed = what(server);
        // Read again whatever became of the change: the list shows what the server holds now.
        Answer answer;
        if (server.loggedIn()) {
            answer = ReadClass(server, QDateTime::currentMSecsSinceEpoch(), set, problemSets);
        }
        if (!changed.ok() || !server.loggedIn()) {
            answer.outcome = changed;
        }
        return answer;
    });
}

void ClassWindow::ask(Question question) {
    if (worker_.joinable()) {
        worker_.join();
    }
    busy_ = true;
    enableParts();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ClassServer* server = server_.get();
    QPointer<ClassWindow> self(this);
    // The window waits for this thread before it goes, so the server outlives the question.
    worker_ = std::thread([server, self, question = std::move(question)] {
        Answer answer;
        try {
            answer = question(*server);
        } catch (...) {
            answer.outcome = {ClassFailure::Other, "the question could not be asked"};
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, answer = std::move(answer)]() mutable {
                QApplication::restoreOverrideCursor();
                if (self) {
                    self->answered(std::move(answer));
                }
            },
            Qt::QueuedConnection);
    });
}

void ClassWindow::answered(Answer answer) {
    busy_ = false;
    if (answer.overview) {
        overview_ = std::move(answer.overview);
    }
    if (!server_->loggedIn()) {
        overview_.reset();
        setChosen_ = false;
        showPage(kLoginPage);
        password_->setFocus();
    } else {
        showPage(kClassPage);
        who_->setText(QCoreApplication::translate("ClassWindow", "登录为 %1")
                          .arg(QString::fromStdString(server_->user())));
    }
    if (!answer.outcome.ok()) {
        showOutcome(answer.outcome);
    } else if (server_->loggedIn() && !server_->teacher()) {
        showNotice(PlainWords(ClassFailure::NotAllowed));
    } else {
        showNotice({});
    }
    showClass();
    enableParts();
    sizeToPage();
    if (!exportFile_.isEmpty()) {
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
        const auto policy = i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages_->widget(i)->setSizePolicy(policy, policy);
    }
    pages_->setCurrentIndex(page);
    resizePending_ = true;
}

void ClassWindow::sizeToPage() {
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
        size = size.boundedTo(where->availableGeometry().size());
    }
    resize(size);
}

void ClassWindow::showSet(int problemSet) {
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
                const QSignalBlocker quiet(selector_);
                selector_->setCurrentIndex(std::max(0, selector_->findData(choice.number)));
                break;
            }
        }
    }
    const int problemSet = selector_->currentData().toInt();
    const std::optional<std::int64_t> chosen = chosenChild();

    const QLocale locale;
    table_->setSortingEnabled(false);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(overview_->children.size()));
    int row = 0;
    for (const ClassChild& child : overview_->children) {
        const KnowledgeTally& t = child.knowledgeOf(problemSet);
        auto* name = new QTableWidgetItem(ShownChildName(child.name));
        name->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(child.id));
        // A long name is cut short on a narrow screen; it is whole in its tooltip.
        name->setToolTip(PlainToolTip(ShownChildName(child.name)));
        table_->setItem(row, kNameColumn, name);
        table_->setItem(row, kKnownColumn, NumberItem(t.known));
        table_->setItem(row, kDueColumn, NumberItem(t.due));
        table_->setItem(row, kWeakColumn, NumberItem(t.weak));
        table_->setItem(row, kUnseenColumn, NumberItem(t.notYetSeen));
        auto* played = new QTableWidgetItem(
            child.lastPlayedMs
                ? locale.toString(QDateTime::fromMSecsSinceEpoch(*child.lastPlayedMs),
                                  QLocale::ShortFormat)
                : QCoreApplication::translate("ClassWindow", "还没玩过"));
        // Sorted by the time itself, not by how the locale writes it.
        played->setData(Qt::UserRole,
                        QVariant::fromValue<qlonglong>(child.lastPlayedMs.value_or(0)));
        table_->setItem(row, kPlayedColumn, played);
        for (const int column : {kKnownColumn, kDueColumn, kWeakColumn}) {
            const FactState state = column == kKnownColumn ? FactState::Known
                                    : column == kDueColumn ? FactState::Due
                                                           : FactState::Weak;
            const int count = table_->item(row, column)->data(Qt::DisplayRole).toInt();
            if (count > 0) {
                table_->item(row, column)
                    ->setBackground(state == FactState::Known ? QColor(190, 226, 180)
                                    : state == FactState::Due ? QColor(178, 208, 246)
                                                              : QColor(248, 210, 140));
            }
        }
        if (chosen && *chosen == child.id) {
            table_->selectRow(row);
        }
        ++row;
    }
    table_->setSortingEnabled(true);
    const int facts = overview_->children.empty()
                          ? static_cast<int>(overview_->needsOf(problemSet).size())
                          : overview_->children.front().knowledgeOf(problemSet).facts();
    summary_->setText(QCoreApplication::translate("ClassWindow", "%1 个孩子，这一组 %2 道题")
                          .arg(overview_->children.size())
                          .arg(facts));
    showGrid(problemSet);
    enableParts();
}

void ClassWindow::showGrid(int problemSet) {
    const FactGrid grid = BuildFactGrid(problemSet, {}, problemSets_);
    std::map<std::string, const FactNeed*> needs;
    for (const FactNeed& need : overview_->needsOf(problemSet)) {
        needs[need.question] = &need;
    }
    ShapeFactTable(*grid_, grid);
    const int children = static_cast<int>(overview_->children.size());
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (std::size_t c = 0; c < grid.columns.size(); ++c) {
            auto* item = new QTableWidgetItem;
            const auto& fact = grid.cells[r][c];
            if (!fact) {
                item->setFlags(Qt::NoItemFlags);
            } else {
                const auto found = needs.find(fact->question);
                const FactNeed* need = found != needs.end() ? found->second : nullptr;
                const double share = need != nullptr ? need->share : 0.0;
                const int count = need != nullptr ? need->children : 0;
                item->setText(QString::fromStdString(fact->question) + QLatin1Char('\n') +
                              QStringLiteral("%1%").arg(std::lround(share * 100)));
                item->setBackground(ShadeOf(share));
                item->setForeground(share > 0.6 ? QColor(255, 255, 255) : QColor(40, 40, 40));
                // The set's own question, never a text from the server.
                item->setToolTip(
                    QCoreApplication::translate("ClassWindow", "%1：%2 / %3 个孩子薄弱或该复习")
                        .arg(QString::fromStdString(fact->question))
                        .arg(count)
                        .arg(children));
                item->setTextAlignment(Qt::AlignCenter);
            }
            grid_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    // The whole grid is shown, as the report shows it: a teacher compares facts at a glance.
    const int frame = 2 * grid_->frameWidth();
    grid_->setMinimumSize(grid_->verticalHeader()->sizeHint().width() +
                              grid_->columnCount() * kGridCellWidth + frame,
                          grid_->horizontalHeader()->sizeHint().height() +
                              grid_->rowCount() * kGridCellHeight + frame);
}

void ClassWindow::showDetails(int row, int column) {
    const QTableWidgetItem* item = grid_->item(row, column);
    if (item != nullptr && !item->toolTip().isEmpty()) {
        details_->setText(item->toolTip());
    }
}

std::optional<std::int64_t> ClassWindow::chosenChild() const {
    const QList<QTableWidgetItem*> chosen = table_->selectedItems();
    for (const QTableWidgetItem* item : chosen) {
        if (item->column() == kNameColumn) {
            return item->data(Qt::UserRole).toLongLong();
        }
    }
    return std::nullopt;
}

QString ClassWindow::chosenName() const {
    for (const QTableWidgetItem* item : table_->selectedItems()) {
        if (item->column() == kNameColumn) {
            return item->text();
        }
    }
    return {};
}

std::optional<QString> ClassWindow::askCleanName(const QString& title, const QString& current) {
    const std::optional<QString> typed = askName_(title, current);
    if (!typed) {
        return std::nullopt;
    }
    const QString name = CleanChildName(*typed);
    if (name.isEmpty()) {
        showOutcome({ClassFailure::EmptyName, {}});
        return std::nullopt;
    }
    return name;
}

void ClassWindow::addChild() {
    if (busy_) {
        return;
    }
    const std::optional<QString> name =
        askCleanName(QCoreApplication::translate("ClassWindow", "添加孩子"), {});
    if (!name) {
        return;
    }
    change([name = name->toStdString()](ClassServer& server) { return server.addChild(name); });
}

void ClassWindow::renameChild() {
    const std::optional<std::int64_t> child = chosenChild();
    if (busy_ || !child) {
        return;
    }
    const std::optional<QString> name =
        askCleanName(QCoreApplication::translate("ClassWindow", "改名"), chosenName());
    if (!name) {
        return;
    }
    change([child = *child, name = name->toStdString()](ClassServer& server) {
        return server.renameChild(child, name);
    });
}

void ClassWindow::removeChild() {
    const std::optional<std::int64_t> child = chosenChild();
    if (busy_ || !child) {
        return;
    }
    if (!confirm_(QCoreApplication::translate(
                      "ClassWindow",
                      "删除“%1”？他/她在服务器上的全部练习记录（每一局和每一题）也会一起删除，"
                      "这不能撤销。")
                      .arg(chosenName()))) {
        return;
    }
    change([child = *child](ClassServer& server) { return server.removeChild(child); });
}

bool ClassWindow::exportCsv(const QString& file) {
    if (!overview_) {
        return false;
    }
    const std::string csv = ClassCsv(*overview_, CoreTranslator());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(csv.data(), static_cast<qint64>(csv.size())) != static_cast<qint64>(csv.size()) ||
        !out.commit()) {
        showNotice(QCoreApplication::translate("ClassWindow", "无法写入 %1：%2")
                       .arg(file, out.errorString()));
        return false;
    }
    return true;
}

void ClassWindow::chooseExportFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = QFileDialog::getSaveFileName(
        this, QCoreApplication::translate("ClassWindow", "导出 CSV"),
        QDir(folder).filePath(QCoreApplication::translate("ClassWindow", "班级.csv")),
        QStringLiteral("CSV (*.csv)"));
    if (file.isEmpty() || busy_ || !server_->loggedIn()) {
        return;
    }
    // Every set goes into the file: they are read for it, and the file written once they are.
    exportFile_ = file;
    const ProblemSetSource problemSets = problemSets_;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    showNotice(QCoreApplication::translate("ClassWindow", "正在读取全班每一组的记录……"));
    ask([problemSets, now](ClassServer& server) {
        Answer answer;
        ClassOverview overview;
        answer.outcome = server.load(overview, now, EverySet(), problemSets);
        if (answer.outcome.ok()) {
            answer.overview = std::move(overview);
        }
        return answer;
    });
}

} // namespace pondwise
