#include "MainWindow.h"

#include "ArrowKeys.h"
#include "AwayWatch.h"
#include "BoardView.h"
#include "CheckMarkStyle.h"
#include "Language.h"
#include "Layout.h"
#include "MenuChoices.h"
#include "PointerPlay.h"
#include "RulesWindow.h"
#include "SoundPlayer.h"
#include "SoundSetting.h"
#include "catalogue/AssetCatalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace pondwise {

MainWindow::MainWindow(SoundPlayer& sounds, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      platform_(sounds), game_(platform_), board_(new BoardView(game_.view, this)),
      sounds_(sounds) {
    build();
}

MainWindow::~MainWindow() = default;

void MainWindow::build() {
    setWindowTitle(QString::fromUtf8(layout::kMainTitle));
    board_->installEventFilter(this);
    setCentralWidget(board_);
    createMenus();
    // The client area is exactly the banner and the board; the menu bar comes on top of it.
    // The window takes its final size before it is placed: a resize at its showing would make Qt
    // take the designed place for the client area's, and a window manager would put the title
    // bar above the screen. Placed now, it is the frame's outer corner.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    move(layout::kMainPlace);

    platform_.setWakeHandler([this] {
        game_.advance();
        showModel();
    });
    arrowKeys_ = std::make_unique<ArrowKeys>(this, [this](PlayerMove move) {
        game_.make(move);
        showModel();
    });
    // The mouse and the finger make the same moves as the keys.
    pointer_ = std::make_unique<PointerPlay>(
        board_, game_.view,
        [this](PlayerMove move) {
            game_.make(move);
            showModel();
        },
        [this] { setPaused(false); });
    // Nobody plays a game they cannot see: it waits for them to come back.
    away_ = std::make_unique<AwayWatch>(this, [this] { setPaused(true); });
    showModel();
}

// The icon, every size of it decoded at once, waits until the window has shown its first frame;
// set on the application, it serves the leaderboard and rules windows too.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == board_ && event->type() == QEvent::Paint) {
        board_->removeEventFilter(this);
        QTimer::singleShot(0, this, [] {
            if (QApplication::windowIcon().isNull()) {
                QApplication::setWindowIcon(catalogue::appIcon());
            }
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::createMenus() {
    auto* checkMarks = new CheckMarkStyle;
    checkMarks->setParent(this);
    startMenu_ = menuBar()->addMenu(QString());
    startMenu_->setStyle(checkMarks);
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        const int index = choice.number;
        QAction* item = startMenu_->addAction(QString());
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, index] { chooseProblemSet(index); });
        startItems_[static_cast<std::size_t>(index)] = item;
    }
    levelMenu_ = menuBar()->addMenu(QString());
    levelMenu_->setStyle(checkMarks);
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        QAction* item = levelMenu_->addAction(QString());
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
                [this, level] { chooseLevel(static_cast<int>(level)); });
        levels_[level] = item;
    }
    helpMenu_ = menuBar()->addMenu(QString());
    howToPlay_ = helpMenu_->addAction(QString());
    connect(howToPlay_, &QAction::triggered, this, &MainWindow::showRules);
    createGameMenu(checkMarks);
    createParentsMenu(checkMarks);
    retranslateUi();
}

// Beyond the described menus, for the child: the pause, also on P and the Pause key.
void MainWindow::createGameMenu(QStyle* checkMarks) {
    gameMenu_ = menuBar()->addMenu(QString());
    gameMenu_->setStyle(checkMarks);
    pause_ = gameMenu_->addAction(QString());
    pause_->setCheckable(true);
    pause_->setShortcuts({QKeySequence(Qt::Key_P), QKeySequence(Qt::Key_Pause)});
    connect(pause_, &QAction::triggered, this, [this] { setPaused(!game_.paused()); });
}

// Beyond the game itself, for the grown-ups: the practice report, the sound switch, which
// starts as last chosen, and the language.
void MainWindow::createParentsMenu(QStyle* checkMarks) {
    parents_ = menuBar()->addMenu(QString());
    parents_->setStyle(checkMarks);
    report_ = parents_->addAction(QString());
    connect(report_, &QAction::triggered, this, [this] {
        if (openReport_) {
            openReport_();
        }
    });
    sound_ = parents_->addAction(QString());
    sound_->setCheckable(true);
    const bool on = soundSwitchedOn();
    sound_->setChecked(on);
    sounds_.setMuted(!on);
    connect(sound_, &QAction::toggled, this, &MainWindow::switchSound);
    createLanguageMenu(parents_, checkMarks);
}

// Each language is named in itself, and the menu in both, so that whoever cannot read the
// language shown still finds their own.
void MainWindow::createLanguageMenu(QMenu* parents, QStyle* checkMarks) {
    QMenu* languages = parents->addMenu(QStringLiteral("语言 / Language"));
    languages->setStyle(checkMarks);
    auto* oneOf = new QActionGroup(this);
    for (const Language& language : AvailableLanguages()) {
        QAction* item = languages->addAction(NativeName(language));
        item->setCheckable(true);
        item->setActionGroup(oneOf);
        item->setChecked(ShownLanguage() == language);
        connect(item, &QAction::triggered, this, [language] {
            RememberLanguage(language);
            ShowLanguage(language);
        });
        languageItems_.push_back({language, item});
    }
}

// Every text of the window in the language shown; run again whenever the language changes.
void MainWindow::retranslateUi() {
    startMenu_->setTitle(QCoreApplication::translate("MainWindow", "开始"));
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        startItems_[static_cast<std::size_t>(choice.number)]->setText(Translated(choice.caption));
    }
    levelMenu_->setTitle(QCoreApplication::translate("MainWindow", "级别设置"));
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        levels_[level]->setText(Translated(kLevelChoices[level].caption));
    }
    helpMenu_->setTitle(QCoreApplication::translate("MainWindow", "帮助"));
    howToPlay_->setText(QCoreApplication::translate("MainWindow", "玩法"));
    gameMenu_->setTitle(QCoreApplication::translate("MainWindow", "游戏"));
    pause_->setText(QCoreApplication::translate("MainWindow", "暂停"));
    parents_->setTitle(QCoreApplication::translate("MainWindow", "家长"));
    report_->setText(QCoreApplication::translate("MainWindow", "练习报告…"));
    if (class_ != nullptr) {
        class_->setText(QCoreApplication::translate("MainWindow", "班级…"));
    }
    sound_->setText(QCoreApplication::translate("MainWindow", "声音"));
    for (const auto& [language, item] : languageItems_) {
        item->setChecked(ShownLanguage() == language);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::switchSound(bool on) {
    sounds_.setMuted(!on);
    rememberSoundSwitch(on);
}

void MainWindow::setClassOpener(std::function<void()> open) {
    openClass_ = std::move(open);
    if (class_ == nullptr) {
        class_ = new QAction(this);
        parents_->insertAction(sound_, class_);
        connect(class_, &QAction::triggered, this, [this] {
            if (openClass_) {
                openClass_();
            }
        });
        retranslateUi();
    }
}

void MainWindow::setResultHandOff(std::function<void(int, std::int32_t)> handOff) {
    platform_.setGameEndedHandler(std::move(handOff));
}

QAction* MainWindow::startItem(int index) const {
    return startItems_.at(static_cast<std::size_t>(index));
}

RulesWindow* MainWindow::rulesWindow() const {
    return rules_;
}

QAction* MainWindow::levelItem(int level) const {
    return levels_.at(static_cast<std::size_t>(level));
}

// Inside a pause the game keeps the choice until the pause is over.
void MainWindow::chooseProblemSet(int index) {
    game_.chooseProblemSet(index);
    showModel();
}

void MainWindow::chooseLevel(int level) {
    game_.chooseLevel(level);
    showModel();
}

// The game goes on while the rules are read; only the player's input waits.
void MainWindow::showRules() {
    setEnabled(false);
    rules_ = new RulesWindow([self = QPointer<MainWindow>(this)] {
        if (self) {
            self->setEnabled(true);
        }
    });
    // A click on the greyed main window would raise it over the rules, and the game would look
    // stuck. As the main window's transient the rules stay above it under every window manager;
    // as its child widget they would be disabled with it.
    winId();
    rules_->winId();
    rules_->windowHandle()->setTransientParent(windowHandle());
    rules_->show();
}

// A paused game is silent at once: the rest of a sound that has begun is cut off too.
void MainWindow::setPaused(bool paused) {
    if (paused) {
        game_.pause();
        if (game_.paused()) {
            sounds_.hush();
        }
    } else {
        game_.resume();
    }
    showModel();
}

// The window always closes at once; a pause of the game ends first, so that a
// game in its end sweep still hands its score to the leaderboard.
void MainWindow::closeEvent(QCloseEvent* event) {
    game_.finishNow();
    platform_.wakeAt(std::nullopt);
    event->accept();
}

// Brings the window up to date with the game, and wakes the game at the moment it asks for.
void MainWindow::showModel() {
    platform_.wakeAt(game_.nextDeadline());
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        const auto index = static_cast<std::size_t>(choice.number);
        startItems_[index]->setChecked(game_.view.StartChecked[index]);
    }
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        levels_[level]->setChecked(game_.view.LevelChecked[level]);
    }
    pause_->setChecked(game_.paused());
    board_->update();
}

} // namespace pondwise
