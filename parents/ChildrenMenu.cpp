/*
 * Keeps the parents' menu in step with the session's children and turns clicks into changes of the
 * session. The menu holds no record of its own: a change goes through the session, and refresh()
 * then builds the names again and decides which items can be used. Names are cleaned before they
 * are shown or saved, and the dialogs sit behind three replaceable functions. The names are
 * missing until a menu is about to show, when refresh() first runs.
 */
#include "ChildrenMenu.h"

#include "ChildNameDialogs.h"
#include "Language.h"
#include "NameCleaning.h"
#include "PracticeReport.h"
#include "PracticeSession.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>

namespace pondwise {

namespace {
constexpr int kLongestName = 20;

QString Text(const char* text) {
    return QCoreApplication::translate("ChildrenMenu", text);
}

// The message may quote what was typed: shown as text, never as markup.
void WarnWithDialog(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

QString CleanChildName(const QString& typed) {
    return CleanName(typed, kLongestName);
}

QString ShownChildName(const std::string& name) {
    return CleanChildName(QString::fromStdString(ChildName(name, CoreTranslator())));
}

QString MenuText(const QString& name) {
    QString text = name;
    // A name "A&B" becomes "A&&B", which a menu draws as "A&B".
    return text.replace(u'&', QStringLiteral("&&"));
}

ChildrenMenu::ChildrenMenu(QMenu* parents, PracticeSession& session, QWidget* dialogParent)
    : QObject(parents), session_(session), dialogParent_(dialogParent),
      children_(parents->addMenu(QString())), names_(new QActionGroup(this)),
      add_(new QAction(this)), rename_(new QAction(this)), delete_(new QAction(this)),
      weakDrill_(parents->addAction(QString())),
      askName_([this](const QString& title, const QString& current) {
          // The texts are looked up when the dialog opens, so they follow a language chosen later.
          return AskNameWithDialog(dialogParent_, title,
                                   Text(QT_TRANSLATE_NOOP("ChildrenMenu", "名字：")), current);
      }),
      confirm_([this](const QString& question) {
          return ConfirmWithDialog(dialogParent_, Text(QT_TRANSLATE_NOOP("ChildrenMenu", "删除")),
                                   question);
      }),
      warn_([this](const QString& title, const QString& message) {
          WarnWithDialog(dialogParent_, title, message);
      }) {
    // Qt does not hand a style set on one widget to its children, so the submenu is given the
    // menu's.
    children_->setStyle(parents->style());
    names_->setExclusive(true);
    weakDrill_->setCheckable(true);
    connect(add_, &QAction::triggered, this, &ChildrenMenu::addChild);
    connect(rename_, &QAction::triggered, this, &ChildrenMenu::renameChild);
    connect(delete_, &QAction::triggered, this, &ChildrenMenu::deleteChild);
    // triggered, not toggled: refresh() sets the check mark too, and that must not write back to
    // the session.
    connect(weakDrill_, &QAction::triggered, this, [this](bool on) {
        session_.setWeakDrill(on);
        refresh();
    });
    connect(names_, &QActionGroup::triggered, this, [this](QAction* name) {
        session_.chooseChild(name->data().toLongLong());
        refresh();
    });
    // Another program may have changed the children meanwhile.
    connect(parents, &QMenu::aboutToShow, this, &ChildrenMenu::refresh);
    connect(children_, &QMenu::aboutToShow, this, &ChildrenMenu::refresh);
    // Filled when the menu first opens: the record is not read while the game starts up.
    retranslate();
}

void ChildrenMenu::retranslate() {
    children_->setTitle(Text(QT_TRANSLATE_NOOP("ChildrenMenu", "孩子")));
    add_->setText(Text(QT_TRANSLATE_NOOP("ChildrenMenu", "添加孩子…")));
    rename_->setText(Text(QT_TRANSLATE_NOOP("ChildrenMenu", "改名…")));
    delete_->setText(Text(QT_TRANSLATE_NOOP("ChildrenMenu", "删除…")));
    weakDrill_->setText(Text(QT_TRANSLATE_NOOP("ChildrenMenu", "多练薄弱题")));
    for (QAction* name : names_->actions()) {
        // Starts from the stored name, since the action's text has already been translated,
        // cleaned and had its "&" doubled.
        name->setText(MenuText(ShownChildName(name->property("stored").toString().toStdString())));
    }
}

// The parents' menu hands on the news of a new language to its children, this one included.
bool ChildrenMenu::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    return QObject::event(event);
}

void ChildrenMenu::refresh() {
    for (QAction* name : names_->actions()) {
        names_->removeAction(name);
        delete name;
    }
    // clear() deletes only actions the menu owns; the add, rename and delete items belong to this
    // object and survive to be added again below.
    children_->clear();
    const std::vector<Child> children = session_.children();
    const std::optional<Child> chosen = session_.chosenChild();
    for (const Child& child : children) {
        QAction* name = children_->addAction(MenuText(ShownChildName(child.name)));
        name->setProperty("stored", QString::fromStdString(child.name));
        name->setCheckable(true);
        // Matched by id, since names need not differ; with no child chosen none is checked.
        name->setChecked(chosen && chosen->id == child.id);
        name->setData(QVariant::fromValue<qlonglong>(child.id));
        names_->addAction(name);
    }
    // A class's children are kept by the teacher: a machine of the class only picks a name.
    if (session_.canChangeChildren()) {
        children_->addSeparator();
        children_->addAction(add_);
        children_->addAction(rename_);
        children_->addAction(delete_);
    }
    // Without a record to keep them in, there is nothing to change.
    add_->setEnabled(chosen.has_value());
    rename_->setEnabled(chosen.has_value());
    // One child must be left, so a single child cannot be deleted; deleteChild() tests this again
    // on fresh data.
    delete_->setEnabled(children.size() > 1);
    weakDrill_->setEnabled(chosen.has_value());
    weakDrill_->setChecked(chosen && chosen->weakDrill);
}

// Cancelling returns nothing in silence, and a name that cleans to nothing returns nothing after a
// warning; a name that does come back is never empty.
std::optional<QString> ChildrenMenu::askCleanName(const QString& title, const QString& current) {
    std::optional<QString> name = AskCleanChildName(askName_, title, current);
    if (name && name->isEmpty()) {
        // Without a word the parent would take the name for saved, or the menu for broken.
        warn_(title, Text(QT_TRANSLATE_NOOP("ChildrenMenu",
                                            "请输入名字。空格、换行和其他看不见的字符不算。")));
        return std::nullopt;
    }
    return name;
}

void ChildrenMenu::addChild() {
    const std::optional<QString> name =
        askCleanName(Text(QT_TRANSLATE_NOOP("ChildrenMenu", "添加孩子")), {});
    if (!name) {
        return;
    }
    // The child added is the one who plays next: that is why a parent adds one.
    if (const auto child = session_.addChild(name->toStdString())) {
        session_.chooseChild(*child);
    }
    // Runs after a failed add too, so the menu shows what the record really holds.
    refresh();
}

void ChildrenMenu::renameChild() {
    const std::optional<Child> chosen = session_.chosenChild();
    if (!chosen) {
        return;
    }
    const std::optional<QString> name =
        askCleanName(Text(QT_TRANSLATE_NOOP("ChildrenMenu", "改名")), ShownChildName(chosen->name));
    if (name) {
        // The id was taken before the dialog opened, so the name goes to the child it was asked
        // about even if another is chosen meanwhile.
        session_.renameChild(chosen->id, name->toStdString());
    }
    refresh();
}

void ChildrenMenu::deleteChild() {
    const std::optional<Child> chosen = session_.chosenChild();
    // The menu may have been filled before another program removed a child, so the count is read
    // again before the question.
    if (!chosen || session_.children().size() < 2) {
        return;
    }
    if (confirm_(
            Text(QT_TRANSLATE_NOOP("ChildrenMenu", "删除“%1”和他/她的全部练习记录？这不能撤销。"))
                .arg(ShownChildName(chosen->name)))) {
        session_.deleteChild(chosen->id);
    }
    refresh();
}

} // namespace pondwise
