/*
 * Lets a parent copy the practice record to a file or replace it from a listed backup or a chosen
 * file, in a window that a menu item opens. Each backup's line in the list carries its path, and
 * both ways of restoring end in restore(), which checks the file, asks, lets the recorder do the
 * work and tells the outcome. Questions, file choices and messages go through three replaceable
 * functions. refresh() rebuilds the list and settles whether the restore button can be pressed.
 */
#include "BackupWindow.h"

#include "ChildrenMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace pondwise {
namespace {

QString Text(const char* text) {
    return QCoreApplication::translate("BackupWindow", text);
}

// At most this many children named on a line; the rest are counted.
constexpr int kChildrenNamed = 4;

QString When(std::int64_t ms) {
    // The format is itself translated, so each language can order the date its own way; the time
    // shown is local.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(
        Text(QT_TRANSLATE_NOOP("BackupWindow", "yyyy 年 M 月 d 日 HH:mm")));
}

// "2 other children", after the children named.
QString OthersLine(int others) {
    return QCoreApplication::translate("BackupWindow", "另外 %n 个孩子", nullptr, others);
}

} // namespace

// Builds one line of the list, naming at most kChildrenNamed children: with six, four are named
// and OthersLine(2) stands for the rest.
QString BackupLine(const RecordCopyInfo& backup) {
    QStringList names;
    const int count = static_cast<int>(backup.children.size());
    for (int i = 0; i != std::min(count, kChildrenNamed); ++i) {
        names << ShownChildName(backup.children[static_cast<std::size_t>(i)]);
    }
    if (count > kChildrenNamed) {
        names << OthersLine(count - kChildrenNamed);
    }
    // translate() fills in %n, choosing the plural form by the count of games. Both strings then
    // go into one arg() call, so a child's name holding "%1" or "%2" is not taken for a place to
    // fill.
    QString line =
        QCoreApplication::translate("BackupWindow", "%1 · %2 · %n 局", nullptr, backup.games)
            .arg(When(backup.madeAtMs), names.join(Text(QT_TRANSLATE_NOOP("BackupWindow", "、"))));
    if (backup.file.filename().string().find("before-restore") != std::string::npos) {
        line += Text(QT_TRANSLATE_NOOP("BackupWindow", "（恢复之前的记录）"));
    }
    return line;
}

BackupWindow::BackupWindow(PracticeRecorder& recorder, std::function<void()> restored,
                           QWidget* parent)
    : QDialog(parent), recorder_(recorder), restored_(std::move(restored)),
      intro_(new QLabel(this)), list_(new QListWidget(this)), backUp_(new QPushButton(this)),
      restore_(new QPushButton(this)), fromFile_(new QPushButton(this)),
      close_(new QPushButton(this)) {
    intro_->setWordWrap(true);
    list_->setMinimumSize(460, 220);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backUp_);
    buttons->addStretch();
    buttons->addWidget(restore_);
    buttons->addWidget(fromFile_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    connect(backUp_, &QPushButton::clicked, this, &BackupWindow::backUpToFile);
    connect(restore_, &QPushButton::clicked, this, &BackupWindow::restoreChosen);
    connect(fromFile_, &QPushButton::clicked, this, &BackupWindow::restoreFromFile);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { restore_->setEnabled(row >= 0); });
    // Three empty functions put the real dialogs in place, so none of the three is empty when a
    // button calls it.
    setAskers({}, {}, {});
    retranslateUi();
    refresh();
}

// Each argument stands on its own: an empty one brings back the dialog, so a test can replace one
// and keep the others. The dialogs read the window's texts when they open and so follow the
// language shown.
void BackupWindow::setAskers(FileAsker file, Confirmer confirm, Teller tell) {
    askFile_ = file ? std::move(file) : [this](bool forSaving) {
        const QString filter = Text(QT_TRANSLATE_NOOP("BackupWindow", "Pondwise 练习记录")) +
                               QStringLiteral(" (*.sqlite3)");
        const QString chosen =
            forSaving
                ? QFileDialog::getSaveFileName(
                      this, backUp_->text(),
                      QDir::home().filePath(
                          Text(QT_TRANSLATE_NOOP("BackupWindow", "Pondwise 练习记录 %1.sqlite3"))
                              .arg(QDate::currentDate().toString(Qt::ISODate))),
                      filter)
                : QFileDialog::getOpenFileName(this, fromFile_->text(), QDir::homePath(), filter);
        // QFileDialog gives an empty string when cancelled; the callers then get nothing and stop
        // without a message.
        return chosen.isEmpty() ? std::nullopt
                                : std::optional<std::filesystem::path>(chosen.toStdString());
    };
    confirm_ = confirm ? std::move(confirm) : [this](const QString& question) {
        QMessageBox box(QMessageBox::Question, windowTitle(), question,
                        QMessageBox::Yes | QMessageBox::No, this);
        // The question can quote children's names and a file's path, which must not be read as
        // markup.
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    tell_ = tell ? std::move(tell) : [this](const QString& message) {
        QMessageBox box(QMessageBox::Information, windowTitle(), message, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
}

void BackupWindow::retranslateUi() {
    setWindowTitle(Text(QT_TRANSLATE_NOOP("BackupWindow", "备份与恢复")));
    intro_->setText(Text(QT_TRANSLATE_NOOP(
        "BackupWindow", "游戏每玩完一局，最多每半小时自动备份一次练习记录，保留最近几份、"
                        "一周内每天一份和一个月内每周一份。恢复之前，现在的记录会先另存为一份备份，"
                        "所以恢复也可以撤销。")));
    backUp_->setText(Text(QT_TRANSLATE_NOOP("BackupWindow", "备份到文件…")));
    restore_->setText(Text(QT_TRANSLATE_NOOP("BackupWindow", "恢复所选的备份")));
    fromFile_->setText(Text(QT_TRANSLATE_NOOP("BackupWindow", "从文件恢复…")));
    close_->setText(Text(QT_TRANSLATE_NOOP("BackupWindow", "关闭")));
    // The list's dates, counts and empty-list line are translated too, so its lines must be built
    // again.
    refresh();
}

void BackupWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
}

void BackupWindow::refresh() {
    list_->clear();
    for (const RecordCopyInfo& backup : recorder_.backups()) {
        auto* line = new QListWidgetItem(BackupLine(backup), list_);
        // The line's text is for reading only; restoreChosen() takes the file from this role.
        line->setData(Qt::UserRole, QString::fromStdString(backup.file.string()));
    }
    if (list_->count() == 0) {
        auto* none = new QListWidgetItem(
            Text(QT_TRANSLATE_NOOP("BackupWindow", "还没有自动备份：玩完一局之后就会有。")), list_);
        // Without flags the line can be neither selected nor enabled; the missing ItemIsEnabled is
        // what the button's state and restoreChosen() test.
        none->setFlags(Qt::NoItemFlags);
    } else {
        list_->setCurrentRow(0);
    }
    // Set last, after the row changes above have run the currentRowChanged handler: that one looks
    // at the row number alone and would accept the empty-list line as a choice.
    restore_->setEnabled(list_->currentRow() >= 0 &&
                         list_->currentItem()->flags().testFlag(Qt::ItemIsEnabled));
}

void BackupWindow::backUpToFile() {
    const std::optional<std::filesystem::path> file = askFile_(true);
    if (!file) {
        return;
    }
    std::string error;
    const QString where = QString::fromStdString(file->string());
    if (recorder_.backUpTo(*file, error)) {
        tell_(Text(QT_TRANSLATE_NOOP("BackupWindow", "练习记录已备份到 %1。")).arg(where));
    } else {
        tell_(
            Text(QT_TRANSLATE_NOOP("BackupWindow", "无法备份到 %1，什么都没有写下。")).arg(where));
    }
}

void BackupWindow::restoreChosen() {
    QListWidgetItem* chosen = list_->currentItem();
    if (chosen == nullptr || !chosen->flags().testFlag(Qt::ItemIsEnabled)) {
        return;
    }
    restore(chosen->data(Qt::UserRole).toString().toStdString(),
            Text(QT_TRANSLATE_NOOP("BackupWindow", "用这份备份替换现在的练习记录吗？\n%1\n"
                                                   "现在的记录会先另存为一份备份。"))
                .arg(chosen->text()));
}

void BackupWindow::restoreFromFile() {
    const std::optional<std::filesystem::path> file = askFile_(false);
    if (file) {
        restore(*file, Text(QT_TRANSLATE_NOOP("BackupWindow", "用 %1 替换现在的练习记录吗？\n"
                                                              "现在的记录会先另存为一份备份。"))
                           .arg(QString::fromStdString(file->string())));
    }
}

// Both ways of restoring meet here. The file is checked before the question, so a parent is not
// asked to agree to a file that would be refused; a refusal or a No leaves before the recorder is
// called.
void BackupWindow::restore(const std::filesystem::path& file, const QString& question) {
    if (!ReadSoundRecord(file)) {
        tell_(Text(QT_TRANSLATE_NOOP("BackupWindow",
                                     "%1 不是一份完好的 Pondwise 练习记录，不能用来恢复。"
                                     "什么都没有改动。"))
                  .arg(QString::fromStdString(file.string())));
        return;
    }
    if (!confirm_(question)) {
        return;
    }
    const PracticeRecorder::RestoreOutcome outcome = recorder_.restore(file);
    switch (outcome.result) {
    case PracticeRecorder::RestoreOutcome::Restored:
        tell_(Text(QT_TRANSLATE_NOOP("BackupWindow", "练习记录已恢复。原来的记录已另存为一份"
                                                     "备份，需要时可以在这里恢复回来。")));
        break;
    // The recorder can refuse the file as well: it may have changed while the question stood open.
    case PracticeRecorder::RestoreOutcome::NotARecord:
        tell_(Text(QT_TRANSLATE_NOOP("BackupWindow",
                                     "%1 不是一份完好的 Pondwise 练习记录，不能用来恢复。"
                                     "什么都没有改动。"))
                  .arg(QString::fromStdString(file.string())));
        break;
    case PracticeRecorder::RestoreOutcome::InUse:
        tell_(Text(QT_TRANSLATE_NOOP("BackupWindow", "另一个 Pondwise 正在使用练习记录。"
                                                     "请先关掉它再恢复。什么都没有改动。")));
        break;
    case PracticeRecorder::RestoreOutcome::Failed:
        tell_(Text(QT_TRANSLATE_NOOP("BackupWindow", "无法恢复（也许是磁盘满了）。"
                                                     "什么都没有改动。")));
        break;
    }
    refresh();
    // Only a replaced record concerns the other windows. The callback may be empty, and calling an
    // empty std::function throws.
    if (outcome.result == PracticeRecorder::RestoreOutcome::Restored && restored_) {
        restored_();
    }
}

// A child of the menu, and so destroyed with it. The window is made at the first click, so it does
// not list the backups before a parent asks for them.
BackupMenuItem::BackupMenuItem(QMenu* parents, PracticeRecorder& recorder,
                               std::function<void()> restored, QWidget* dialogParent)
    : QObject(parents), recorder_(recorder), restored_(std::move(restored)),
      dialogParent_(dialogParent), item_(parents->addAction(QString())) {
    connect(item_, &QAction::triggered, this, [this] {
        if (window_ == nullptr) {
            window_ = new BackupWindow(recorder_, restored_, dialogParent_);
        } else {
            // Closing the window only hides it, so it is kept and used again; its list may be out
            // of date by now. A new window has filled its own.
            window_->refresh();
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
    });
    item_->setText(Text(QT_TRANSLATE_NOOP("BackupWindow", "备份与恢复…")));
}

BackupMenuItem::~BackupMenuItem() {
    // With a parent, Qt deletes the window, perhaps before this item, so the pointer must not be
    // touched then. Without one nobody else owns it.
    if (dialogParent_ == nullptr) {
        delete window_;
    }
}

// The parents' menu hands on the news of a new language to its children, this one included.
bool BackupMenuItem::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        item_->setText(Text(QT_TRANSLATE_NOOP("BackupWindow", "备份与恢复…")));
    }
    return QObject::event(event);
}

} // namespace pondwise
