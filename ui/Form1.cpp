#include "Form1.h"

#include "ArrowKeys.h"
#include "BoardView.h"
#include "CheckMarkStyle.h"
#include "Form3.h"
#include "Language.h"
#include "Layout.h"
#include "MenuChoices.h"
#include "SoundPlayer.h"
#include "SoundSetting.h"
#include "catalogue/AssetCatalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>

namespace pondwise {

Form1::Form1(SoundPlayer& sounds, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      platform_(sounds), game_(platform_), board_(new BoardView(game_.view, this)),
      sounds_(sounds) {
    Form_Load();
}

// The game lives as long as the window; the window outlives every routine of the rules, since
// it is freed only after the event loop has ended.
Form1::~Form1() {
    platform_.stopForGood();
}

void Form1::Form_Load() {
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

    platform_.setView(board_);
    platform_.setTickHandler([this] { handle([this] { game_.Timer1_Timer(); }); });
    arrowKeys_ = std::make_unique<ArrowKeys>(this, [this](int keyCode, int shift) {
        handle([this, keyCode, shift] { game_.Form_KeyDown(keyCode, shift); });
    });
    game_.Form_Load(
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/').toStdString());
    showModel();
}

// The icon, every size of it decoded at once, waits until the window has shown its first frame;
// set on the application, it serves the leaderboard and rules windows too.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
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

void Form1::createMenus() {
    auto* checkMarks = new CheckMarkStyle;
    checkMarks->setParent(this);
    beg_ = menuBar()->addMenu(QString());
    beg_->setStyle(checkMarks);
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        const int index = choice.number;
        QAction* item = beg_->addAction(QString());
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, index] { b1_Click(index); });
        b1_[static_cast<std::size_t>(index)] = item;
    }
    jj_ = menuBar()->addMenu(QString());
    jj_->setStyle(checkMarks);
    const std::array<void (Form1::*)(), 3> levelClicks{&Form1::j1_Click, &Form1::j2_Click,
                                                       &Form1::j3_Click};
    for (std::size_t level = 0; level < levelClicks.size(); ++level) {
        QAction* item = jj_->addAction(QString());
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, levelClicks[level]);
        levels_[level] = item;
    }
    helpM_ = menuBar()->addMenu(QString());
    Mhow_ = helpM_->addAction(QString());
    connect(Mhow_, &QAction::triggered, this, &Form1::Mhow_Click);
    createParentsMenu(checkMarks);
    retranslateUi();
}

// Beyond the game itself, for the grown-ups: the practice report, the sound switch, which
// starts as last chosen, and the language.
void Form1::createParentsMenu(QStyle* checkMarks) {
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
    connect(sound_, &QAction::toggled, this, &Form1::switchSound);
    createLanguageMenu(parents_, checkMarks);
}

// Each language is named in itself, and the menu in both, so that whoever cannot read the
// language shown still finds their own.
void Form1::createLanguageMenu(QMenu* parents, QStyle* checkMarks) {
    QMenu* languages = parents->addMenu(QStringLiteral("语言 / Language"));
    languages->setStyle(checkMarks);
    auto* oneOf = new QActionGroup(this);
    const std::array<std::pair<Language, QString>, 2> names{
        std::pair{Language::Chinese, QStringLiteral("中文")},
        std::pair{Language::English, QStringLiteral("English")}};
    for (const auto& [language, name] : names) {
        QAction* item = languages->addAction(name);
        item->setCheckable(true);
        item->setActionGroup(oneOf);
        item->setChecked(ShownLanguage() == language);
        connect(item, &QAction::triggered, this, [language] {
            RememberLanguage(language);
            ShowLanguage(language);
        });
        languageItems_[static_cast<std::size_t>(language)] = item;
    }
}

// Every text of the window in the language shown; run again whenever the language changes.
void Form1::retranslateUi() {
    beg_->setTitle(QCoreApplication::translate("Form1", "开始"));
    for (const ProblemSetChoice& choice : kProblemSetChoices) {
        b1_[static_cast<std::size_t>(choice.number)]->setText(Translated(choice.caption));
    }
    jj_->setTitle(QCoreApplication::translate("Form1", "级别设置"));
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        levels_[level]->setText(Translated(kLevelChoices[level].caption));
    }
    helpM_->setTitle(QCoreApplication::translate("Form1", "帮助"));
    Mhow_->setText(QCoreApplication::translate("Form1", "玩法"));
    parents_->setTitle(QCoreApplication::translate("Form1", "家长"));
    report_->setText(QCoreApplication::translate("Form1", "练习报告…"));
    sound_->setText(QCoreApplication::translate("Form1", "声音"));
    for (const Language language : {Language::Chinese, Language::English}) {
        languageItems_[static_cast<std::size_t>(language)]->setChecked(ShownLanguage() == language);
    }
}

void Form1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QMainWindow::changeEvent(event);
}

void Form1::switchSound(bool on) {
    sounds_.setMuted(!on);
    rememberSoundSwitch(on);
}

void Form1::setResultHandOff(std::function<void(int, std::int32_t)> handOff) {
    platform_.setGameEndedHandler(std::move(handOff));
}

QAction* Form1::startItem(int index) const {
    return b1_.at(static_cast<std::size_t>(index));
}

Form3* Form1::rulesWindow() const {
    return rules_;
}

QAction* Form1::levelItem(int level) const {
    return levels_.at(static_cast<std::size_t>(level));
}

// A Start choice made inside a pause of the rules is held back by the rules themselves, so
// every choice goes straight through.
void Form1::b1_Click(int index) {
    handle([this, index] { game_.b1_Click(index); });
}

void Form1::j1_Click() {
    handle([this] { game_.j1_Click(); });
}

void Form1::j2_Click() {
    handle([this] { game_.j2_Click(); });
}

void Form1::j3_Click() {
    handle([this] { game_.j3_Click(); });
}

// The game goes on while the rules are read; only the player's input waits.
void Form1::Mhow_Click() {
    setEnabled(false);
    rules_ = new Form3([self = QPointer<Form1>(this)] {
        if (self) {
            self->setEnabled(true);
        }
    });
    rules_->show();
}

// Form_Unload. The window always closes, but not in the middle of a routine of the rules: its
// pauses end at once, and the window goes once the rules have returned, so that a game that has
// just ended still hands its score to the leaderboard.
void Form1::closeEvent(QCloseEvent* event) {
    platform_.stopForGood();
    if (game_.busy()) {
        closeHeldBack_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

template <typename Handler> void Form1::handle(Handler&& handler) {
    handler();
    showModel();
    if (closeHeldBack_ && !game_.busy()) {
        closeHeldBack_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void Form1::showModel() {
    for (int index = 1; index <= 5; ++index) {
        b1_[static_cast<std::size_t>(index)]->setChecked(
            game_.view.StartChecked[static_cast<std::size_t>(index)]);
    }
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        levels_[level]->setChecked(game_.view.LevelChecked[level]);
    }
    board_->update();
}

} // namespace pondwise
