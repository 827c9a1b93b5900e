#pragma once

#include "Game.h"
#include "Language.h"
#include "MenuChoices.h"
#include "QtPlatform.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QStyle;

namespace pondwise {

class ArrowKeys;
class AwayWatch;
class BoardView;
class PointerPlay;
class RulesWindow;
class SoundPlayer;

// The main window: the menus, the board painted from the rules' display, the game tick and the
// arrow keys. It owns the game for the whole run and is never freed from inside one of its
// own handlers.
// Once called Form1.
class MainWindow : public QMainWindow {
  public:
    explicit MainWindow(SoundPlayer& sounds, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Where a finished game's problem set and score go: the leaderboard window.
    void setResultHandOff(std::function<void(int problemSet, std::int32_t score)> handOff);
    // What the practice report item opens; the window is made by whoever owns the record.
    void setPracticeReportOpener(std::function<void()> open) { openReport_ = std::move(open); }
    // What the class item ("班级…") opens. The item is in the parents' menu, after the report's,
    // only once an opener is given: the program gives one only where the class's server is
    // configured (ClassServiceConfigured()).
    void setClassOpener(std::function<void()> open);

    // Menu items as the player sees them: Start items 1 to 5, levels 0 (Low) to 2 (High).
    [[nodiscard]] QAction* startItem(int index) const;
    [[nodiscard]] QAction* levelItem(int level) const;
    [[nodiscard]] QAction* howToPlayItem() const { return howToPlay_; }
    // The game menu's pause switch ("暂停"), checked while the game is paused; P and the Pause
    // key do the same.
    [[nodiscard]] QAction* pauseItem() const { return pause_; }
    [[nodiscard]] QAction* practiceReportItem() const { return report_; }
    // Nothing while no class opener is given.
    [[nodiscard]] QAction* classItem() const { return class_; }
    [[nodiscard]] QAction* soundItem() const { return sound_; }
    // The parents' menu ("家长"), where the practice's own items go after those above.
    [[nodiscard]] QMenu* parentsMenu() const { return parents_; }
    [[nodiscard]] BoardView* board() const { return board_; }
    [[nodiscard]] const Game& game() const { return game_; }
    [[nodiscard]] Game& game() { return game_; }
    [[nodiscard]] const QtPlatform& platform() const { return platform_; }
    // The rules window while it is open.
    [[nodiscard]] RulesWindow* rulesWindow() const;

    // What the menus do: a Start item (1 to 5), a level (0 Low to 2 High), the rules.
    void chooseProblemSet(int index);
    void chooseLevel(int level);
    void showRules();
    // Pauses a game under way, or goes on with a paused one.
    void setPaused(bool paused);

    // The language items: Chinese, then English.
    // The language menu's items: Chinese first, then each built-in translation.
    [[nodiscard]] QAction* languageItem(std::size_t index) const {
        return languageItems_.at(index).second;
    }

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void createMenus();
    void createGameMenu(QStyle* checkMarks);
    void createParentsMenu(QStyle* checkMarks);
    void createLanguageMenu(QMenu* parents, QStyle* checkMarks);
    void retranslateUi();
    void switchSound(bool on);
    void showModel();

    QtPlatform platform_;
    Game game_;
    BoardView* board_;
    QMenu* startMenu_ = nullptr; // beg
    QMenu* levelMenu_ = nullptr; // jj
    QMenu* helpMenu_ = nullptr;  // helpM
    QMenu* gameMenu_ = nullptr;
    QMenu* parents_ = nullptr;
    std::array<QAction*, kStartItemSlots> startItems_{}; // b1, by item number
    std::array<QAction*, 3> levels_{};
    QAction* howToPlay_ = nullptr; // Mhow
    QAction* pause_ = nullptr;
    QAction* report_ = nullptr;
    QAction* class_ = nullptr;
    QAction* sound_ = nullptr;
    std::vector<std::pair<Language, QAction*>> languageItems_;
    SoundPlayer& sounds_;
    std::function<void()> openReport_;
    std::function<void()> openClass_;
    QPointer<RulesWindow> rules_;
    std::unique_ptr<ArrowKeys> arrowKeys_;
    // Gone before the game: the window's own end hides it, which must not reach the game.
    std::unique_ptr<PointerPlay> pointer_;
    std::unique_ptr<AwayWatch> away_;
};

} // namespace pondwise
