/*
 * Turns clicks on three buttons into changes for the class's server, without running one here.
 * Each click handler checks that its button is enabled, asks for a name or a confirmation, and
 * hands `change_` a lambda that does the work once it is given the server. The child to act on is
 * fetched through `chosen_` at the click, and an empty name is reported through `refuse_`.
 */
#include "ClassChildrenButtons.h"

#include "ChildNameDialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace pondwise {

ClassChildrenButtons::ClassChildrenButtons(std::function<std::optional<Chosen>()> chosen,
                                           std::function<void(Change)> change,
                                           std::function<void(const ClassOutcome&)> refuse)
    : chosen_(std::move(chosen)), change_(std::move(change)), refuse_(std::move(refuse)),
      askName_([this](const QString& title, const QString& current) {
          // window() is looked up when the dialog opens, not here: this widget is built before it
          // has a parent.
          return AskNameWithDialog(window(), title,
                                   QCoreApplication::translate("ClassWindow", "名字："), current);
      }),
      confirm_([this](const QString& question) {
          return ConfirmWithDialog(window(), QCoreApplication::translate("ClassWindow", "删除孩子"),
                                   question);
      }),
      add_(new QPushButton), rename_(new QPushButton), remove_(new QPushButton) {
    // The buttons were made without a parent; the layout gives them to this widget, which then
    // owns them.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(add_);
    row->addWidget(rename_);
    row->addWidget(remove_);
    row->addStretch();
    connect(add_, &QPushButton::clicked, this, &ClassChildrenButtons::addChild);
    connect(rename_, &QPushButton::clicked, this, &ClassChildrenButtons::renameChild);
    connect(remove_, &QPushButton::clicked, this, &ClassChildrenButtons::removeChild);
}

void ClassChildrenButtons::enableFor(bool loggedIn, bool teacher) {
    const bool chosen = chosen_().has_value();
    add_->setEnabled(teacher);
    rename_->setEnabled(teacher && chosen);
    remove_->setEnabled(teacher && chosen);
    // Only a login that is in but is not a teacher's gets the words. The empty text for the other
    // cases also clears a tooltip left from an earlier login.
    const QString onlyTeachers = teacher || !loggedIn
                                     ? QString()
                                     : QCoreApplication::translate("ClassWindow", "需要老师的登录");
    for (QPushButton* button : {add_, rename_, remove_}) {
        button->setToolTip(onlyTeachers);
    }
}

void ClassChildrenButtons::retranslate() {
    add_->setText(QCoreApplication::translate("ClassWindow", "添加孩子…"));
    rename_->setText(QCoreApplication::translate("ClassWindow", "改名…"));
    remove_->setText(QCoreApplication::translate("ClassWindow", "删除…"));
}

std::optional<QString> ClassChildrenButtons::askCleanName(const QString& title,
                                                          const QString& current) {
    std::optional<QString> name = AskCleanChildName(askName_, title, current);
    // No value and an empty name differ: the first ends quietly, the second is refused with a
    // reason. The callers get nullopt for both and just stop.
    if (name && name->isEmpty()) {
        refuse_({ClassFailure::EmptyName, {}});
        return std::nullopt;
    }
    return name;
}

void ClassChildrenButtons::addChild() {
    if (!add_->isEnabled()) {
        return;
    }
    const std::optional<QString> name =
        askCleanName(QCoreApplication::translate("ClassWindow", "添加孩子"), {});
    if (!name) {
        return;
    }
    // The name is captured by value because the change runs after this method has returned, on the
    // asker's thread.
    change_([name = name->toStdString()](ClassServer& server) { return server.addChild(name); });
}

void ClassChildrenButtons::renameChild() {
    // Taken once, before the dialog opens, so that the name shown in it and the id sent afterwards
    // belong to the same child, even if the table changes meanwhile.
    const std::optional<Chosen> child = chosen_();
    if (!rename_->isEnabled() || !child) {
        return;
    }
    const std::optional<QString> name =
        askCleanName(QCoreApplication::translate("ClassWindow", "改名"), child->name);
    if (!name) {
        return;
    }
    change_([id = child->id, name = name->toStdString()](ClassServer& server) {
        return server.renameChild(id, name);
    });
}

void ClassChildrenButtons::removeChild() {
    const std::optional<Chosen> child = chosen_();
    if (!remove_->isEnabled() || !child) {
        return;
    }
    if (!confirm_(QCoreApplication::translate(
                      "ClassWindow",
                      "删除“%1”？他/她在服务器上的全部练习记录（每一局和每一题）也会一起删除，"
                      "这不能撤销。")
                      .arg(child->name))) {
        return;
    }
    // Only the id identifies the child to the server; the name was for the question alone.
    change_([id = child->id](ClassServer& server) { return server.removeChild(id); });
}

} // namespace pondwise
