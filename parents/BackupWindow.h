#pragma once

#include "PracticeRecorder.h"

#include <QDialog>
#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace pondwise {

// "备份与恢复…": a parent backs the record up to a file of their choice, or restores it from one
// of the automatic backups (each shown with its date, its children and its count of games) or
// from a file. The record as it stands is kept as a backup before a restore, so that the
// restore can itself be undone from here; a file that is not a sound record is refused and
// nothing changes. The parent never copies the record's files by hand.
class BackupWindow : public QDialog {
  public:
    // `restored` runs after the record was replaced, for the windows that show it.
    BackupWindow(PracticeRecorder& recorder, std::function<void()> restored,
                 QWidget* parent = nullptr);

    // Lists the automatic backups anew.
    void refresh();
    void backUpToFile();
    void restoreChosen();
    void restoreFromFile();

    // What asks the parent, replaceable by tests: a file to write (`forSaving`) or to read, a
    // yes or no, and a message to read.
    using FileAsker = std::function<std::optional<std::filesystem::path>(bool forSaving)>;
    using Confirmer = std::function<bool(const QString& question)>;
    using Teller = std::function<void(const QString& message)>;
    void setAskers(FileAsker file, Confirmer confirm, Teller tell);

    [[nodiscard]] QListWidget* backups() const { return list_; }
    [[nodiscard]] QPushButton* restoreButton() const { return restore_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void retranslateUi();
    void restore(const std::filesystem::path& file, const QString& question);

    PracticeRecorder& recorder_;
    std::function<void()> restored_;
    FileAsker askFile_;
    Confirmer confirm_;
    Teller tell_;
    QLabel* intro_;
    QListWidget* list_;
    QPushButton* backUp_;
    QPushButton* restore_;
    QPushButton* fromFile_;
    QPushButton* close_;
};

// The parents' menu item that opens the window, added after the menu's other items.
class BackupMenuItem : public QObject {
  public:
    BackupMenuItem(QMenu* parents, PracticeRecorder& recorder, std::function<void()> restored,
                   QWidget* dialogParent);
    ~BackupMenuItem() override;

    [[nodiscard]] QAction* item() const { return item_; }
    // The window, once the item has opened it.
    [[nodiscard]] BackupWindow* window() const { return window_; }

  protected:
    bool event(QEvent* event) override;

  private:
    PracticeRecorder& recorder_;
    std::function<void()> restored_;
    QWidget* dialogParent_;
    QAction* item_;
    BackupWindow* window_ = nullptr;
};

// How a backup is listed: its date, its children and its count of games.
QString BackupLine(const RecordCopyInfo& backup);

} // namespace pondwise
