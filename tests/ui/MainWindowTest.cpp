// The main window's wiring: its menus and check marks, the game tick, the arrow keys, the rules
// window and the hand-off of a finished game, as a player meets them.
#include "MainWindow.h"

#include "BoardPicture.h"
#include "BoardView.h"
#include "FakeSoundOutput.h"
#include "GameTestSeam.h"
#include "RulesWindow.h"
#include "SoundPlayer.h"
#include "SoundSetting.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using pondwise::MainWindow;
using pondwise::RulesWindow;

namespace {

struct Result {
    int problemSet;
    std::int32_t score;
};

QStringList captionsOf(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions) {
        captions << action->text();
    }
    return captions;
}

// Whether `question` is one of the questions of the set loaded for the running game.
bool isQuestionOfLoadedSet(const MainWindow& window, const std::string& question) {
    const auto& state = window.game().state;
    for (int i = 0; i < state.QuestionCount; ++i) {
        if (state.Questions[static_cast<std::size_t>(i)] == question) {
            return true;
        }
    }
    return false;
}

// Drops pair after pair straight down the entry columns, which soon fill up. Each press waits
// until the game is done with the pauses the last one brought about.
void pressDownUntilTheGameEnds(MainWindow& window, int maxPresses) {
    for (int press = 0; press < maxPresses && window.game().state.Running && window.isVisible();
         ++press) {
        QTest::keyClick(window.board(), Qt::Key_Down);
        for (int wait = 0; wait < 1000 && window.isVisible() && window.game().pausing(); ++wait) {
            QTest::qWait(5);
        }
    }
}

// Puts the falling pair on two cells with the given answers, as a deal would show it.
void putPair(pondwise::Game& game, int x0, int y0, const std::string& a0, int x1, int y1,
             const std::string& a1) {
    game.state.PairX = {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(x1)};
    game.state.PairY = {static_cast<std::int16_t>(y0), static_cast<std::int16_t>(y1)};
    game.state.PairAnswers[0] = a0;
    game.state.PairAnswers[1] = a1;
    pondwise::GameTestSeam::PlacePair(game);
}

// How many pixels of the item's check-mark column differ from the item's own background.
int markedPixels(const QImage& menu, const QRect& item) {
    const QRgb background = menu.pixel(item.right() - 2, item.center().y());
    int marked = 0;
    for (int y = item.top() + 1; y < item.bottom(); ++y) {
        for (int x = item.left() + 1; x < item.left() + item.height(); ++x) {
            marked += menu.pixel(x, y) != background ? 1 : 0;
        }
    }
    return marked;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The sound switch is remembered in a configuration folder of the tests' own.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        pondwise::rememberSoundSwitch(true);
    }

    void init() {
        window_ = std::make_unique<MainWindow>(sounds_);
        results_.clear();
        window_->setResultHandOff([this](int problemSet, std::int32_t score) {
            results_.push_back({problemSet, score});
        });
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // Title, size and place of the window as designed.
    void windowAsDesigned() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Pondwise"));
        QCOMPARE(window_->centralWidget()->size(), QSize(426, 500));
        QCOMPARE(window_->height(), 500 + window_->menuBar()->height());
        QCOMPARE(window_->pos(), QPoint(133, 0));
        QVERIFY(!window_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The icon comes just after the first frame.
        QTRY_VERIFY(!window_->windowIcon().isNull());
    }

    // The menus in their order with their captions; Low carries the only check mark at first.
    void menusWithTheirCaptionsAndMarks() {
        const QList<QAction*> menus = window_->menuBar()->actions();
        QCOMPARE(captionsOf(menus), (QStringList{"开始", "级别设置", "帮助", "游戏", "家长"}));
        QCOMPARE(captionsOf(menus[0]->menu()->actions()),
                 (QStringList{"演示", "10以内加法", "10以内减法", "20以内加法", "20以内减法"}));
        QCOMPARE(captionsOf(menus[1]->menu()->actions()), (QStringList{"低", "中", "高"}));
        QCOMPARE(captionsOf(menus[2]->menu()->actions()), QStringList{"玩法"});
        QCOMPARE(captionsOf(menus[3]->menu()->actions()), QStringList{"暂停"});
        QCOMPARE(captionsOf(menus[4]->menu()->actions()),
                 (QStringList{"练习报告…", "声音", "语言 / Language"}));
        QVERIFY(!window_->practiceReportItem()->isCheckable());
        QVERIFY(window_->soundItem()->isCheckable());
        QVERIFY(window_->soundItem()->isChecked());
        for (const pondwise::ProblemSetChoice& choice : pondwise::kProblemSetChoices) {
            QVERIFY(window_->startItem(choice.number)->isCheckable());
            QVERIFY(!window_->startItem(choice.number)->isChecked());
        }
        QVERIFY(window_->levelItem(0)->isChecked());
        QVERIFY(!window_->levelItem(1)->isChecked());
        QVERIFY(!window_->levelItem(2)->isChecked());
        QVERIFY(!window_->platform().wakeTimer().isActive());
    }

    // Each Start item checks itself alone and starts a game with its own problem set.
    void startItemStartsAGameWithItsSet_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("firstQuestion");
        QTest::newRow("demonstration") << 1 << "1+1";
        QTest::newRow("addition within 10") << 2 << "1+1";
        QTest::newRow("subtraction within 10") << 3 << "10-1";
        QTest::newRow("addition within 20") << 4 << "2+9";
        QTest::newRow("subtraction within 20") << 5 << "11-2";
    }
    void startItemStartsAGameWithItsSet() {
        QFETCH(int, item);
        QFETCH(QString, firstQuestion);
        window_->startItem(item)->trigger();
        const auto& game = window_->game();
        QVERIFY(game.state.Running);
        QCOMPARE(game.state.ProblemSet, item);
        QCOMPARE(QString::fromStdString(game.state.Questions[0]), firstQuestion);
        for (int other = 1; other <= 5; ++other) {
            QCOMPARE(window_->startItem(other)->isChecked(), other == item);
        }
        for (const auto& preview : game.view.preview) {
            QVERIFY(isQuestionOfLoadedSet(*window_, preview.Caption));
        }
        QVERIFY(isQuestionOfLoadedSet(*window_, game.view.tadpoles[0].Printed));
        QVERIFY(window_->platform().wakeTimer().isActive());
        QCOMPARE(window_->game().tickInterval(), 2000);
    }

    // Choosing the checked item again keeps its mark and restarts the game; another item moves
    // the mark.
    void startMarkMovesAndStays() {
        window_->startItem(1)->trigger();
        QTest::keyClick(window_->board(), Qt::Key_Left);
        window_->startItem(1)->trigger();
        QVERIFY(window_->startItem(1)->isChecked());
        QCOMPARE(window_->game().state.PairX[0], 2);
        window_->startItem(4)->trigger();
        QVERIFY(!window_->startItem(1)->isChecked());
        QVERIFY(window_->startItem(4)->isChecked());
        QCOMPARE(window_->game().state.ProblemSet, 4);
    }

    // A level sets the tick at once during a game, and only marks itself before one.
    void levelSetsTheTickAtOnce() {
        window_->levelItem(1)->trigger();
        QVERIFY(!window_->platform().wakeTimer().isActive());
        QVERIFY(window_->levelItem(1)->isChecked());
        QVERIFY(!window_->levelItem(0)->isChecked());
        window_->startItem(2)->trigger();
        QCOMPARE(window_->game().tickInterval(), 2000);
        window_->levelItem(2)->trigger();
        QCOMPARE(window_->game().tickInterval(), 800);
        QVERIFY(window_->platform().wakeTimer().isActive());
        window_->levelItem(0)->trigger();
        QCOMPARE(window_->game().tickInterval(), 2000);
        QCOMPARE(captionsOf({window_->levelItem(0)}), QStringList{"低"});
        QVERIFY(window_->levelItem(0)->isChecked());
        QVERIFY(!window_->levelItem(2)->isChecked());
    }

    // The game tick moves the pair down by itself, one row per interval.
    void theTickMovesThePair() {
        window_->startItem(1)->trigger();
        QCOMPARE(window_->game().state.PairY[0], 0);
        QTRY_COMPARE_WITH_TIMEOUT(window_->game().state.PairY[0], 1, 3000);
        QCOMPARE(window_->game().view.tadpoles[0].row, 1);
    }

    // Every arrow key reaches the rules, wherever it is delivered in the window, with Shift, Ctrl
    // and Alt ignored and a held key repeating.
    void arrowKeysReachTheRules() {
        window_->startItem(1)->trigger();
        const auto& state = window_->game().state;
        QTest::keyClick(window_->board(), Qt::Key_Left);
        QCOMPARE(state.PairX[0], 1);
        QTest::keyClick(window_->windowHandle(), Qt::Key_Right);
        QCOMPARE(state.PairX[0], 2);
        QTest::keyClick(window_->board(), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(state.PairX[0], 1);
        QTest::keyClick(window_.get(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(state.PairX[0], 2);
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(window_->board(), &held);
        QCOMPARE(state.PairX[0], 3);
        QTest::keyClick(window_->board(), Qt::Key_Up);
        QCOMPARE(state.PairX[1], 3);
        QCOMPARE(state.PairY[0], 1);
        QTest::keyClick(window_->board(), Qt::Key_Down);
        QCOMPARE(state.PairY[0], 2);
        QCOMPARE(window_->game().view.tadpoles[0].row, 2);
        QTest::keyClick(window_->board(), Qt::Key_A); // no arrow: nothing moves
        QCOMPARE(state.PairX[0], 3);
        QCOMPARE(state.PairY[0], 2);
    }

    // The rules window: the main window takes no input while it is open, the game goes on, and
    // each opening is a fresh window in the same place with the same text.
    void rulesWindowHoldsTheMainWindowsInput() {
        window_->startItem(1)->trigger();
        window_->howToPlayItem()->trigger();
        QPointer<RulesWindow> rules = window_->rulesWindow();
        QVERIFY(rules);
        QVERIFY(QTest::qWaitForWindowExposed(rules.data()));
        QVERIFY(!window_->isEnabled());
        QCOMPARE(rules->windowTitle(), QStringLiteral("玩法"));
        QCOMPARE(rules->pos(), QPoint(146, 133));
        QCOMPARE(rules->size(), QSize(344, 253));
        QCOMPARE(rules->rulesLabel()->geometry(), QRect(16, 24, 313, 217));
        QVERIFY(rules->rulesLabel()->wordWrap());
        // The aim, one empty line, then the rules as one paragraph that the label wraps.
        const QString rulesText = QStringLiteral(
            "游戏目的：帮助儿童提高口算能力。\r\n\r\n"
            "游戏方法：青蛙妈妈给每个小蝌蚪出了一道算术题，小蝌蚪要做对了才能找到自己的"
            "妈妈，如果找不到，青蛙妈妈就会告诉小蝌蚪答案。使用键盘的上下左右箭头调整小"
            "蝌蚪的位置，使小蝌蚪能碰到自己的妈妈，找对了小蝌蚪就会和妈妈一起游走。");
        QCOMPARE(rules->rulesLabel()->text(), rulesText);

        QTest::keyClick(window_->board(), Qt::Key_Left);
        QCOMPARE(window_->game().state.PairX[0], 2);
        QVERIFY(window_->platform().wakeTimer().isActive());

        rules->close();
        QVERIFY(window_->isEnabled());
        QTRY_VERIFY(rules.isNull());
        QTest::keyClick(window_->board(), Qt::Key_Left);
        QCOMPARE(window_->game().state.PairX[0], 1);

        window_->howToPlayItem()->trigger();
        QVERIFY(window_->rulesWindow() != nullptr);
        QCOMPARE(window_->rulesWindow()->pos(), QPoint(146, 133));
        QCOMPARE(window_->rulesWindow()->rulesLabel()->text(), rulesText);
        window_->rulesWindow()->close();
        QVERIFY(window_->isEnabled());
    }

    // A click on the greyed main window must not bury the rules under it, where a child cannot
    // find them: they are its transient, which window managers keep above it, and a dialog, the
    // only kind whose transient Qt tells X11 of. Not its child widget: they take input while it
    // takes none.
    void rulesWindowIsTheMainWindowsTransient() {
        window_->howToPlayItem()->trigger();
        QPointer<RulesWindow> rules = window_->rulesWindow();
        QVERIFY(rules);
        QVERIFY(QTest::qWaitForWindowExposed(rules.data()));
        QVERIFY(rules->windowHandle() != nullptr);
        QCOMPARE(rules->windowHandle()->transientParent(), window_->windowHandle());
        QCOMPARE(rules->windowType(), Qt::Dialog);
        QCOMPARE(rules->parentWidget(), nullptr);
        QVERIFY(!window_->isEnabled());
        QVERIFY(rules->isEnabled());

        rules->close();
        QTRY_VERIFY(rules.isNull());
        QVERIFY(window_->isEnabled());
    }

    // A game played to its end hands its set and score on once, with all 60 cells covered.
    void finishedGameHandsOnItsScore() {
        window_->startItem(1)->trigger();
        pressDownUntilTheGameEnds(*window_, 2000);
        QVERIFY(!window_->game().state.Running);
        QCOMPARE(results_.size(), std::size_t{1});
        QCOMPARE(results_[0].problemSet, 1);
        QCOMPARE(results_[0].score, window_->game().state.Score);
        for (const auto& cell : window_->game().view.cells) {
            QVERIFY(cell.Visible);
            QVERIFY(cell.Printed.empty());
        }
        QVERIFY(!window_->platform().wakeTimer().isActive());
        QTest::keyClick(window_->board(), Qt::Key_Left); // keys do nothing after the end
        QCOMPARE(results_.size(), std::size_t{1});
    }

    // Closing the window inside a pause of the rules: the pause ends at once, the window goes,
    // and a game that ended meanwhile still hands on its score.
    void closingInsideAPauseEndsPromptly() {
        window_->startItem(1)->trigger();
        QElapsedTimer sinceClose;
        QTimer closer;
        closer.setInterval(1);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (window_->game().pausing() && !sinceClose.isValid()) {
                sinceClose.start();
                window_->close();
            }
        });
        closer.start();
        pressDownUntilTheGameEnds(*window_, 2000);
        QVERIFY(sinceClose.isValid());
        QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 1000);
        QVERIFY(sinceClose.elapsed() < 400);
        QVERIFY(!window_->game().pausing());
        QVERIFY(!window_->platform().wakeTimer().isActive());
        if (!window_->game().state.Running) {
            QCOMPARE(results_.size(), std::size_t{1});
        }
    }

    // Only the checked item of a menu shows a mark; the others show nothing beside them, where
    // the usual style draws empty boxes that children take for boxes to tick.
    void onlyTheCheckedItemShowsAMark() {
        window_->startItem(2)->trigger();
        const std::array<QAction*, 3> levels{window_->levelItem(0), window_->levelItem(1),
                                             window_->levelItem(2)};
        std::vector<QAction*> starts;
        for (const pondwise::ProblemSetChoice& choice : pondwise::kProblemSetChoices) {
            starts.push_back(window_->startItem(choice.number));
        }
        const auto checkMenu = [](const auto& items) {
            auto* menu = qobject_cast<QMenu*>(items.front()->parent());
            QVERIFY(menu != nullptr);
            menu->adjustSize();
            const QImage picture = menu->grab().toImage();
            for (QAction* item : items) {
                const int marked = markedPixels(picture, menu->actionGeometry(item));
                if (item->isChecked()) {
                    QVERIFY2(marked > 10, qPrintable(item->text()));
                } else {
                    QVERIFY2(marked == 0, qPrintable(item->text() + QStringLiteral(": ") +
                                                     QString::number(marked)));
                }
            }
        };
        checkMenu(levels);
        checkMenu(starts);
    }

    // The arrows walk a menu only while one is open. When the menu bar has kept the keyboard
    // with nothing open (after Alt, or after Escape closed a menu), they steer the pair and the
    // menu bar lets go, so that a later Down or Enter cannot open a menu and restart the game.
    void arrowsSteerUnlessAMenuIsOpen() {
        window_->startItem(1)->trigger();
        const auto& state = window_->game().state;
        QMenuBar* bar = window_->menuBar();

        QTest::keyClick(window_.get(), Qt::Key_Alt);
        QVERIFY2(bar->hasFocus(), "Alt was meant to give the menu bar the keyboard");
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(state.PairX[0], 1);
        QVERIFY(!bar->hasFocus());

        bar->setActiveAction(bar->actions().at(0));
        auto* startMenu = qobject_cast<QMenu*>(window_->startItem(1)->parent());
        QTRY_VERIFY(startMenu->isVisible());
        QTest::keyClick(startMenu, Qt::Key_Down);
        QCOMPARE(state.PairX[0], 1);
        QCOMPARE(state.PairY[0], 0);
        QTest::keyClick(startMenu, Qt::Key_Escape);
        QTRY_VERIFY(!startMenu->isVisible());
        QTest::keyClick(bar->hasFocus() ? static_cast<QWidget*>(bar) : window_->board(),
                        Qt::Key_Right);
        QCOMPARE(state.PairX[0], 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(state.PairY[0], 1);
        QVERIFY(!startMenu->isVisible());
        QVERIFY(!bar->hasFocus());
    }

    // The close box (the window manager's request, delivered as the window system delivers it)
    // inside each pause of the rules: the pause ends at once, the window goes, and a game that
    // ended meanwhile still hands on its score.
    void closeBoxInsideAPause_data() {
        QTest::addColumn<QString>("pause");
        QTest::addColumn<int>("results");
        QTest::newRow("end sweep") << QStringLiteral("sweep") << 1;
        QTest::newRow("meeting pause") << QStringLiteral("meeting") << 0;
        QTest::newRow("reward wait") << QStringLiteral("reward") << 0;
    }
    void closeBoxInsideAPause() {
        QFETCH(QString, pause);
        QFETCH(int, results);
        window_->startItem(1)->trigger();
        pondwise::Game& game = window_->game();
        std::function<bool()> inThePause;
        if (pause == QStringLiteral("sweep")) {
            pondwise::testing::SetBoard(
                game, {". . p . . .", ". . q . . .", ". . p . . .", ". . q . . .", ". . p . . .",
                       ". . q . . .", ". . p . . .", ". . q . . .", ". . p . . .", ". . q . . ."});
            inThePause = [&game] { return game.phase() == pondwise::Phase::EndSweep; };
        } else {
            pondwise::testing::SetBoard(game, {". . 5 . . ."});
            putPair(game, 2, 8, "5", 3, 8, "x");
            if (pause == QStringLiteral("reward")) {
                game.state.Score = 1990;
                inThePause = [&game] { return game.phase() == pondwise::Phase::RankReward; };
            } else {
                inThePause = [&game] { return game.phase() == pondwise::Phase::MeetingShown; };
            }
        }
        QElapsedTimer sinceClose;
        QTimer closer;
        closer.setInterval(1);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (inThePause() && !sinceClose.isValid()) {
                sinceClose.start();
                QCoreApplication::postEvent(window_->windowHandle(), new QCloseEvent);
            }
        });
        closer.start();
        QTest::keyClick(window_->board(), Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(sinceClose.isValid(),
                                  "the close request never came inside the pause", 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 1000);
        QVERIFY2(sinceClose.elapsed() < 400, qPrintable(QString::number(sinceClose.elapsed())));
        QVERIFY(!game.pausing());
        QVERIFY(!window_->platform().wakeTimer().isActive());
        QCOMPARE(static_cast<int>(results_.size()), results);
    }

    // Sound off: the sound still playing is cut off at once, nothing more reaches the output,
    // every sound still lasts as long, and the choice is there again at the next run.
    void soundSwitchSilencesAndIsRemembered() {
        QAction* sound = window_->soundItem();
        const int lengthOn = sounds_.play(106);
        const int sentBefore = sounds_.soundsSent();
        QVERIFY(sentBefore > 0);
        QCOMPARE(soundLog_->last(), QStringLiteral("start 11025"));
        sound->trigger();
        QVERIFY(!sound->isChecked());
        QVERIFY(sounds_.muted());
        QCOMPARE(soundLog_->last(), QStringLiteral("stop"));
        const qsizetype logged = soundLog_->size();
        // Each keeps its own length, so every wait stays as long: the reward's two seconds and
        // the meeting sound's three quarters of a second.
        QCOMPARE(lengthOn, 2000);
        QCOMPARE(sounds_.play(106), 2000);
        QCOMPARE(sounds_.play(104), 750);
        QCOMPARE(sounds_.soundsSent(), sentBefore);
        QVERIFY(!pondwise::soundSwitchedOn());

        // A landing with a meeting under the switched-off sound: no sound, the pause as long.
        window_->chooseProblemSet(1);
        pondwise::testing::SetBoard(window_->game(), {". . 5 . . ."});
        putPair(window_->game(), 3, 9, "5", 4, 9, "x");
        QTest::keyClick(window_->board(), Qt::Key_Down);
        QCOMPARE(window_->game().phase(), pondwise::Phase::MeetingShown);
        QVERIFY(*window_->game().nextDeadline() - window_->platform().Now() >= 450);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->game().pausing(), 2000);
        QCOMPARE(sounds_.soundsSent(), sentBefore);
        QCOMPARE(soundLog_->size(), logged);

        window_.reset();
        window_ = std::make_unique<MainWindow>(sounds_);
        QVERIFY(!window_->soundItem()->isChecked());
        QVERIFY(sounds_.muted());
        window_->soundItem()->trigger();
        QVERIFY(!sounds_.muted());
        QVERIFY(pondwise::soundSwitchedOn());
        sounds_.play(104);
        QCOMPARE(sounds_.soundsSent(), sentBefore + 1);
        QCOMPARE(soundLog_->last(), QStringLiteral("start 22050"));
    }

    // The report item hands over to whoever keeps the record, and the game goes on meanwhile.
    void reportItemOpensTheReportWithoutPausing() {
        int opened = 0;
        window_->setPracticeReportOpener([&opened] { ++opened; });
        window_->chooseProblemSet(2);
        window_->practiceReportItem()->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(window_->platform().wakeTimer().isActive());
        QVERIFY(window_->isEnabled());
    }

  private:
    std::shared_ptr<QStringList> soundLog_ = std::make_shared<QStringList>();
    pondwise::SoundPlayer sounds_{std::make_unique<FakeSoundOutput>(soundLog_)};
    std::unique_ptr<MainWindow> window_;
    std::vector<Result> results_;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
