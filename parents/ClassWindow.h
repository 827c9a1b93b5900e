#pragma once

#include "ClassAsker.h"
#include "ClassChildrenButtons.h"
#include "ClassOverview.h"
#include "ProblemSets.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;
class QTableWidget;

namespace pondwise {

class ClassLoginForm;
class ClassTableModel;

// The teacher's view of the class ("班级") on its server: a login form, then one row per child
// with the chosen set's counts of each state and when the child last played, the grid of the
// set's facts shaded by the share of the class that has each weak or due, and the teacher's keeping
// of the list of children. The server is asked on a thread of its own (ClassAsker), one question
// at a time, so that a slow server never holds up the game; the password goes to the login and is
// cleared from the form at once.
class ClassWindow : public QWidget {
  public:
    using NameAsker = pondwise::NameAsker;
    using Confirmer = pondwise::Confirmer;

    // `service`: the libpq connection service of the class's server; `problemSets`: where the
    // game finds its sets' texts.
    explicit ClassWindow(ProblemSetSource problemSets = ProblemSetText,
                         std::string service = kClassService, QWidget* parent = nullptr);
    // Waits for a question still out to the server: at most its timeouts.
    ~ClassWindow() override;
    ClassWindow(const ClassWindow&) = delete;
    ClassWindow& operator=(const ClassWindow&) = delete;

    // Tests answer in place of the dialogs.
    void setNameAsker(NameAsker ask) { children_->setNameAsker(std::move(ask)); }
    void setConfirmer(Confirmer confirm) { children_->setConfirmer(std::move(confirm)); }

    void showSet(int problemSet);
    // Reads the class again with the set shown, when logged in.
    void refresh();
    // Writes the class as read (the sets read so far) as CSV to `file`; false with a message
    // when it cannot. The export button reads every set first.
    bool exportCsv(const QString& file);
    // Whether a question to the server is still out.
    [[nodiscard]] bool busy() const { return asker_.busy(); }

    [[nodiscard]] QLineEdit* loginName() const;
    [[nodiscard]] QLineEdit* password() const;
    [[nodiscard]] QPushButton* loginButton() const;
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] QComboBox* setSelector() const { return selector_; }
    // One row per child, as sorted; the name's cell holds the child's id
    // (ClassTableModel::kIdRole).
    [[nodiscard]] QTableView* table() const { return table_; }
    [[nodiscard]] QTableWidget* grid() const { return grid_; }
    [[nodiscard]] QPushButton* addButton() const { return children_->addButton(); }
    [[nodiscard]] QPushButton* renameButton() const { return children_->renameButton(); }
    [[nodiscard]] QPushButton* removeButton() const { return children_->removeButton(); }
    [[nodiscard]] QPushButton* exportButton() const { return export_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QWidget* buildClassPage();
    void retranslateUi();
    void logIn();
    void logOut();
    void chooseExportFile();
    void ask(ClassQuestion question);
    void answered(ClassReply answer);
    void showOutcome(const ClassOutcome& outcome);
    void showNotice(const QString& text, const QString& details = {});
    void showClass();
    void showPage(int page);
    void sizeToPage();
    void enableParts();
    [[nodiscard]] std::optional<ClassChildrenButtons::Chosen> chosenChild() const;
    // The set to read: the one shown, or nothing before the class's first reading.
    [[nodiscard]] std::optional<int> shownSet() const;

    ProblemSetSource problemSets_;
    ClassAsker asker_;
    bool setChosen_ = false;
    // Whether the window is to take the size of the page now shown.
    bool resizePending_ = false;
    std::optional<ClassOverview> overview_;
    // Where the CSV goes once every set is read.
    QString exportFile_;

    QStackedWidget* pages_;
    ClassLoginForm* loginForm_;
    // The class page.
    QLabel* setLabel_;
    QComboBox* selector_;
    QLabel* who_;
    QPushButton* refresh_;
    QPushButton* logOut_;
    QPushButton* export_;
    QLabel* tableHeading_;
    ClassTableModel* rows_;
    QSortFilterProxyModel* sortedRows_;
    QTableView* table_;
    ClassChildrenButtons* children_;
    QLabel* gridHeading_;
    QLabel* gridNote_;
    QTableWidget* grid_;
    QLabel* details_;
    QLabel* summary_;
    // Both pages.
    QLabel* message_;
};

} // namespace pondwise
