#pragma once

#include "ChildNameDialogs.h"
#include "ClassOverview.h"
#include "ClassQuestions.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;

namespace pondwise {

// The teacher's keeping of the class's list of children: "添加孩子…", "改名…" and "删除…" under
// the class table, the dialogs they ask with, and the change each asks of the server. A pupil's
// login sees the buttons but cannot use them; the server decides each change all the same.
class ClassChildrenButtons : public QWidget {
  public:
    using Change = ClassChange;
    struct Chosen {
        std::int64_t id = 0;
        QString name;
    };

    // `chosen`: the child chosen in the table, if any; `change`: asks a change of the server;
    // `refuse`: says why nothing was asked.
    ClassChildrenButtons(std::function<std::optional<Chosen>()> chosen,
                         std::function<void(Change)> change,
                         std::function<void(const ClassOutcome&)> refuse);

    // Tests answer in place of the dialogs.
    void setNameAsker(NameAsker ask) { askName_ = std::move(ask); }
    void setConfirmer(Confirmer confirm) { confirm_ = std::move(confirm); }

    // A teacher's login can add a child, and rename or remove one that is chosen; the buttons
    // say so to any other login that is in.
    void enableFor(bool loggedIn, bool teacher);
    void retranslate();

    [[nodiscard]] QPushButton* addButton() const { return add_; }
    [[nodiscard]] QPushButton* renameButton() const { return rename_; }
    [[nodiscard]] QPushButton* removeButton() const { return remove_; }

  private:
    void addChild();
    void renameChild();
    void removeChild();
    std::optional<QString> askCleanName(const QString& title, const QString& current);

    std::function<std::optional<Chosen>()> chosen_;
    std::function<void(Change)> change_;
    std::function<void(const ClassOutcome&)> refuse_;
    NameAsker askName_;
    Confirmer confirm_;
    QPushButton* add_;
    QPushButton* rename_;
    QPushButton* remove_;
};

} // namespace pondwise
