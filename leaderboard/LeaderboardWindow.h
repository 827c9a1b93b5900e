#pragma once

#include "Leaderboard.h"
#include "LeaderboardFolder.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pondwise {

// The leaderboard window ("排行榜"). One object for the whole run: closing only hides it, and
// its list keeps its values between openings. It has no owner among the other windows, so it
// may stay open after the main window has closed.
// Once called Form2.
class LeaderboardWindow : public QWidget {
    Q_OBJECT

  public:
    // `folders` hold the list files; `playSound` starts a sound by number and returns at once.
    LeaderboardWindow(LeaderboardFolders folders, std::function<void(int soundNumber)> playSound,
                      QWidget* parent = nullptr);

    // The result of a game that has just ended: loads the list of problem set `listNo` for
    // `newScore`, also when the window is still open for an earlier game, and shows the
    // window without waiting for it.
    void ShowResult(int listNo, std::int32_t newScore);

    // Loads the list of `ListNo` for `NewScore` and shows it, the window as designed.
    void loadList();
    // The name typed goes into the list, which is written; then the window closes.
    void confirmName();

    std::int16_t ListNo = 0;
    std::int32_t NewScore = 0;
    Leaderboard List;

    QLabel* titleLabel;                             // Labt: the line above the name box
    QLineEdit* nameBox;                             // Text1
    QPushButton* confirmButton;                     // Command1
    std::array<QLabel*, kListLength> nameLabels{};  // Label1: the names of the list
    std::array<QLabel*, kListLength> scoreLabels{}; // Label2: their scores

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // What the title line above the name box says.
    enum class TitleLine { Congratulation, ListOnly, CannotSave };
    void showTitleLine(TitleLine line);
    void retranslateUi();
    void RestoreDesignedState();
    void ShowRows();

    LeaderboardFolders folders_;
    std::function<void(int)> playSound_;
    TitleLine titleLine_ = TitleLine::Congratulation;
};

} // namespace pondwise
