#pragma once

#include "Game.h"
#include "QtPlatform.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QStyle;

namespace pondwise {

class ArrowKeys;
class BoardView;
class Form3;
class SoundPlayer;

// The main window: the menus, the board painted from the rules' display, the game tick and the
// arrow keys. It owns the game for the whole run and is never freed from inside one of its
// own handlers.
class Form1 : public QMainWindow {
  public:
    explicit Form1(SoundPlayer& sounds, QWidget* parent = nullptr);
    ~Form1() override;

    // Where a finished game's problem set and score go: the leaderboard window.
    void setResultHandOff(std::function<void(int problemSet, std::int32_t score)> handOff);
    // What the practice report item opens; the window is made by whoever owns the record.
    void setPracticeReportOpener(std::function<void()> open) { openReport_ = std::move(open); }

    // Menu items as the player sees them: Start items 1 to 5, levels 0 (Low) to 2 (High).
    [[nodiscard]] QAction* startItem(int index) const;
    [[nodiscard]] QAction* levelItem(int level) const;
    [[nodiscard]] QAction* howToPlayItem() const { return Mhow_; }
    [[nodiscard]] QAction* practiceReportItem() const { return report_; }
    [[nodiscard]] QAction* soundItem() const { return sound_; }
    [[nodiscard]] BoardView* board() const { return board_; }
    [[nodiscard]] const Game& game() const { return game_; }
    [[nodiscard]] Game& game() { return game_; }
    [[nodiscard]] const QtPlatform& platform() const { return platform_; }
    // The rules window while it is open.
    [[nodiscard]] Form3* rulesWindow() const;

    void b1_Click(int index);
    void j1_Click();
    void j2_Click();
    void j3_Click();
    void Mhow_Click();

    // The language items: Chinese, then English.
    [[nodiscard]] QAction* languageItem(int language) const {
        return languageItems_.at(static_cast<std::size_t>(language));
    }

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void createMenus();
    void createParentsMenu(QStyle* checkMarks);
    void createLanguageMenu(QMenu* parents, QStyle* checkMarks);
    void retranslateUi();
    void switchSound(bool on);
    template <typename Handler> void handle(Handler&& handler);
    void showModel();

    QtPlatform platform_;
    Game game_;
    BoardView* board_;
    QMenu* beg_ = nullptr;
    QMenu* jj_ = nullptr;
    QMenu* helpM_ = nullptr;
    QMenu* parents_ = nullptr;
    std::array<QAction*, 6> b1_{};
    std::array<QAction*, 3> levels_{};
    QAction* Mhow_ = nullptr;
    QAction* report_ = nullptr;
    QAction* sound_ = nullptr;
    std::array<QAction*, 2> languageItems_{};
    SoundPlayer& sounds_;
    std::function<void()> openReport_;
    QPointer<Form3> rules_;
    std::unique_ptr<ArrowKeys> arrowKeys_;
    bool closeHeldBack_ = false;
};

} // namespace pondwise
