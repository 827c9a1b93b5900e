#pragma once

#include "ChildNameDialogs.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace pondwise {

class PracticeSession;

// The children's items of the parents' menu: a "孩子" submenu with the children's names (the one
// now playing checked), "添加孩子…", "改名…" and "删除…", and the "多练薄弱题" switch of the child
// now playing. The names are read anew each time a menu opens.
class ChildrenMenu : public QObject {
  public:
    using NameAsker = pondwise::NameAsker;
    using Confirmer = pondwise::Confirmer;
    // Tells the parent why nothing happened.
    using Warner = std::function<void(const QString& title, const QString& message)>;

    ChildrenMenu(QMenu* parents, PracticeSession& session, QWidget* dialogParent);

    // Tests answer in place of the dialogs.
    void setNameAsker(NameAsker ask) { askName_ = std::move(ask); }
    void setConfirmer(Confirmer confirm) { confirm_ = std::move(confirm); }
    void setWarner(Warner warn) { warn_ = std::move(warn); }

    [[nodiscard]] QMenu* childrenMenu() const { return children_; }
    [[nodiscard]] QAction* addItem() const { return add_; }
    [[nodiscard]] QAction* renameItem() const { return rename_; }
    [[nodiscard]] QAction* deleteItem() const { return delete_; }
    [[nodiscard]] QAction* weakDrillItem() const { return weakDrill_; }

    // Shows the record as it is now: the names, the check marks and which items can be used.
    void refresh();

  protected:
    bool event(QEvent* event) override;

  private:
    void retranslate();
    void addChild();
    void renameChild();
    void deleteChild();
    // The name typed, cleaned; nothing when the parent cancelled or typed nothing that is
    // shown, which the parent is told.
    std::optional<QString> askCleanName(const QString& title, const QString& current);

    PracticeSession& session_;
    QWidget* dialogParent_;
    QMenu* children_;
    QActionGroup* names_;
    QAction* add_;
    QAction* rename_;
    QAction* delete_;
    QAction* weakDrill_;
    NameAsker askName_;
    Confirmer confirm_;
    Warner warn_;
};

// A name as typed: trimmed, emoji and every other printed character kept, control characters
// and line breaks as blanks, no bidirectional controls, at most 20 characters (code points);
// empty when nothing is left.
QString CleanChildName(const QString& typed);

// A child's name as the windows show it: the first child's given name in the language shown,
// cleaned as a typed name is, since the record may have been written by another program.
QString ShownChildName(const std::string& name);

// A name as a menu item shows it: "&" is not taken for a shortcut mark.
QString MenuText(const QString& name);

} // namespace pondwise
