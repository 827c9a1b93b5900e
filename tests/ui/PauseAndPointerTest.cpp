// A game a child can step away from and play with a finger: the pause from the keys, the menu
// and a tap, the game waiting when its window is minimised or hidden, the cover over the board,
// and the mouse and touch moves on the board.
#include "BoardView.h"
#include "FakeSoundOutput.h"
#include "Layout.h"
#include "MainWindow.h"
#include "PointerPlay.h"
#include "RulesWindow.h"
#include "SoundPlayer.h"
#include "SoundSetting.h"

#include <QAction>
#include <QPointingDevice>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

using pondwise::MainWindow;
using pondwise::PlayerMove;

Q_DECLARE_METATYPE(std::optional<PlayerMove>)

namespace {

// The middle of board cell (column, row), in the board's pixels.
QPoint cellCentre(int column, int row) {
    return QRect(pondwise::layout::cellPlace(column, row), pondwise::layout::kCellSize).center();
}

// How the player pauses, or goes on.
enum class Way { PKey, PauseKey, MenuItem };

} // namespace

class PauseAndPointerTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        pondwise::rememberSoundSwitch(true);
        finger_.reset(QTest::createTouchDevice());
    }
    void cleanupTestCase() { finger_.reset(); }
    void init() {
        log_ = std::make_shared<QStringList>();
        sounds_ = std::make_unique<pondwise::SoundPlayer>(std::make_unique<FakeSoundOutput>(log_));
        window_ = std::make_unique<MainWindow>(*sounds_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->activateWindow();
        QTRY_VERIFY(window_->isActiveWindow());
    }
    void cleanup() {
        window_.reset();
        sounds_.reset();
    }

    void eachWayPausesAndGoesOn_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow("P") << Way::PKey;
        QTest::newRow("Pause key") << Way::PauseKey;
        QTest::newRow("menu item") << Way::MenuItem;
    }
    // While paused the tick is off, the item is checked and the arrows do nothing; going on the
    // same way, the arrows steer again.
    void eachWayPausesAndGoesOn() {
        QFETCH(Way, way);
        window_->startItem(1)->trigger();
        const auto& game = window_->game();
        use(way);
        QVERIFY(game.paused());
        QVERIFY(window_->pauseItem()->isChecked());
        QVERIFY(!window_->platform().wakeTimer().isActive());
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            QTest::keyClick(window_->board(), key);
        }
        QCOMPARE(game.state.PairX, (std::array<std::int16_t, 2>{2, 3}));
        QCOMPARE(game.state.PairY, (std::array<std::int16_t, 2>{0, 0}));

        use(way);
        QVERIFY(!game.paused());
        QVERIFY(!window_->pauseItem()->isChecked());
        QVERIFY(window_->platform().wakeTimer().isActive());
        QTest::keyClick(window_->board(), Qt::Key_Left);
        QCOMPARE(game.state.PairX[0], 1);
    }

    // Before a game, the pause item pauses nothing and keeps no check mark.
    void nothingToPauseBeforeAGame() {
        window_->pauseItem()->trigger();
        QVERIFY(!window_->game().paused());
        QVERIFY(!window_->pauseItem()->isChecked());
    }

    // The cover hides the cells and the pair; the banner with the preview and the score stays.
    void theCoverHidesTheBoardButNotTheBanner() {
        window_->startItem(1)->trigger();
        const QImage playing = window_->board()->grab().toImage();
        window_->setPaused(true);
        const QImage paused = window_->board()->grab().toImage();
        const qreal ratio = playing.devicePixelRatio();
        const auto pixel = [ratio](const QImage& image, QPoint at) {
            return image.pixel((QPointF(at) * ratio).toPoint());
        };
        for (int x = 0; x < pondwise::layout::kMainClientSize.width(); x += 7) {
            for (int y = 0; y < pondwise::layout::kBanner.height(); y += 5) {
                QCOMPARE(pixel(paused, {x, y}), pixel(playing, {x, y}));
            }
        }
        int changed = 0;
        int looked = 0;
        for (int x = 0; x < pondwise::layout::kMainClientSize.width(); x += 7) {
            for (int y = pondwise::layout::kBoardOrigin.y(); y < 500; y += 7) {
                ++looked;
                changed += pixel(paused, {x, y}) != pixel(playing, {x, y}) ? 1 : 0;
            }
        }
        QVERIFY2(changed * 10 > looked * 9, "the board is not covered");
        // The pair's own pixels are among the covered ones.
        const QPoint pair = cellCentre(2, 0);
        QVERIFY(pixel(paused, pair) != pixel(playing, pair));
        window_->setPaused(false);
        QCOMPARE(window_->board()->grab().toImage(), playing);
    }

    // Nobody plays a minimised or hidden game; shown again, it waits for the child.
    void minimisedOrHiddenThePauses() {
        window_->startItem(1)->trigger();
        window_->showMinimized();
        QTRY_VERIFY(window_->game().paused());
        window_->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(window_->game().paused());
        window_->setPaused(false);
        QVERIFY(!window_->game().paused());

        window_->hide();
        QVERIFY(window_->game().paused());
    }

    // The program's own rules window keeps the program active: the game goes on behind it.
    void theRulesWindowDoesNotPause() {
        window_->startItem(1)->trigger();
        window_->howToPlayItem()->trigger();
        QPointer<pondwise::RulesWindow> rules = window_->rulesWindow();
        QVERIFY(QTest::qWaitForWindowExposed(rules.data()));
        rules->activateWindow();
        QTRY_VERIFY(rules->isActiveWindow());
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        QVERIFY(!window_->game().paused());
        QTRY_COMPARE_WITH_TIMEOUT(window_->game().state.PairY[0], 1, 3000);
        rules->close();
    }

    // A sound under way when the game pauses is cut off, and none starts while it is paused.
    void pausingCutsOffTheSoundStillPlaying() {
        window_->startItem(1)->trigger();
        sounds_->play(pondwise::kMeetingSound);
        log_->clear();
        window_->setPaused(true);
        QCOMPARE(*log_, QStringList{QStringLiteral("stop")});
    }

    void aTapDoesWhatItsPlaceSays_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<std::optional<PlayerMove>>("move");
        // The pair lies across columns 2 and 3 of row 4.
        QTest::newRow("left of the pair")
            << cellCentre(0, 4) << std::optional(PlayerMove::ShiftLeft);
        QTest::newRow("just left of it")
            << QPoint(cellCentre(2, 4).x() - 36, 200) << std::optional(PlayerMove::ShiftLeft);
        QTest::newRow("right of the pair")
            << cellCentre(5, 9) << std::optional(PlayerMove::ShiftRight);
        QTest::newRow("on its left tadpole") << cellCentre(2, 4) << std::optional(PlayerMove::Turn);
        QTest::newRow("on its right tadpole")
            << cellCentre(3, 4) << std::optional(PlayerMove::Turn);
        QTest::newRow("below it, in its columns")
            << cellCentre(3, 8) << std::optional(PlayerMove::Turn);
        QTest::newRow("in the gap right of it")
            << QPoint(pondwise::layout::cellPlace(4, 0).x() - 1, 200)
            << std::optional(PlayerMove::ShiftRight);
    }
    void aTapDoesWhatItsPlaceSays() {
        QFETCH(QPoint, at);
        QFETCH(std::optional<PlayerMove>, move);
        pondwise::DisplayModel model;
        for (int i = 0; i < 2; ++i) {
            auto& tadpole = model.tadpoles[static_cast<std::size_t>(i)];
            tadpole.Visible = true;
            tadpole.placed = true;
            tadpole.column = 2 + i;
            tadpole.row = 4;
        }
        QCOMPARE(pondwise::PointerPlay::moveForTap(at, model), move);
        // With no pair falling, a tap does nothing.
        model.tadpoles[1].Visible = false;
        QCOMPARE(pondwise::PointerPlay::moveForTap(at, model), std::nullopt);
    }

    // Clicks go through the same moves as the keys: a double click turns twice, and a click on the
    // covered board only goes on with the game.
    void clicksShiftAndTurnThePair() {
        window_->startItem(1)->trigger();
        QWidget* board = window_->board();
        const auto& state = window_->game().state;
        const auto click = [board](QPoint at) {
            QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, at);
        };
        click(cellCentre(0, 6));
        QCOMPARE(state.PairX, (std::array<std::int16_t, 2>{1, 2}));
        click(cellCentre(0, 6));
        QCOMPARE(state.PairX, (std::array<std::int16_t, 2>{0, 1}));
        click(cellCentre(5, 6));
        QCOMPARE(state.PairX, (std::array<std::int16_t, 2>{1, 2}));
        // A quarter turn about tadpole 0, the pivot dropping into the row below.
        click(cellCentre(1, 0));
        QCOMPARE(state.PairX, (std::array<std::int16_t, 2>{1, 1}));
        QCOMPARE(state.PairY, (std::array<std::int16_t, 2>{1, 0}));
        // A double click as the system makes it: press, release, press, double click, release.
        const QPoint onThePair = cellCentre(1, 0);
        QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, onThePair);
        QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, onThePair);
        QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, onThePair);
        QMouseEvent second(QEvent::MouseButtonDblClick, onThePair, board->mapToGlobal(onThePair),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(board, &second);
        QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, onThePair);
        QCOMPARE(state.PairX, (std::array<std::int16_t, 2>{1, 1}));
        QCOMPARE(state.PairY, (std::array<std::int16_t, 2>{1, 2}));

        window_->setPaused(true);
        click(cellCentre(5, 6));
        QVERIFY(!window_->game().paused());
        QCOMPARE(state.PairX, (std::array<std::int16_t, 2>{1, 1}));
    }

    // Behind the rules window the board takes no click and no finger, as the keys are not taken.
    void theGreyedBoardTakesNothing() {
        window_->startItem(1)->trigger();
        window_->howToPlayItem()->trigger();
        QVERIFY(!window_->isEnabled());
        QWidget* board = window_->board();
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, cellCentre(0, 5));
        QPointingDevice* finger = finger_.get();
        QTest::touchEvent(board, finger).press(0, cellCentre(5, 5));
        QTest::touchEvent(board, finger).release(0, cellCentre(5, 5));
        QCOMPARE(window_->game().state.PairX, (std::array<std::int16_t, 2>{2, 3}));
        window_->rulesWindow()->close();
        QVERIFY(window_->isEnabled());
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, cellCentre(0, 5));
        QCOMPARE(window_->game().state.PairX, (std::array<std::int16_t, 2>{1, 2}));
    }

    // A drag downwards drops the pair one row for each row the pointer goes down, and the
    // lift after it is no click.
    void aDragDownDropsRowByRow() {
        window_->startItem(1)->trigger();
        QWidget* board = window_->board();
        const auto& state = window_->game().state;
        const QPoint from = cellCentre(4, 2);
        QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(board, from + QPoint(0, 30));
        QCOMPARE(state.PairY[0], 0);
        QTest::mouseMove(board, from + QPoint(0, 50));
        QCOMPARE(state.PairY[0], 1);
        QTest::mouseMove(board, from + QPoint(3, 150));
        QCOMPARE(state.PairY[0], 3);
        QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, from + QPoint(3, 150));
        QCOMPARE(state.PairY[0], 3);
        QCOMPARE(state.PairX[0], 2);
    }

    // A finger does what the mouse does: a tap beside the pair shifts it, a swipe down drops it
    // row by row, and a tap on the covered board goes on with the game.
    void aFingerTapsAndSwipes() {
        window_->startItem(1)->trigger();
        QWidget* board = window_->board();
        const auto& state = window_->game().state;
        QPointingDevice* finger = finger_.get();
        QTest::touchEvent(board, finger).press(0, cellCentre(5, 5));
        QTest::touchEvent(board, finger).release(0, cellCentre(5, 5));
        QCOMPARE(state.PairX[0], 3);
        QCOMPARE(state.PairY[0], 0);

        const QPoint from = cellCentre(1, 1);
        QTest::touchEvent(board, finger).press(0, from);
        for (int down = 10; down <= 100; down += 10) {
            QTest::touchEvent(board, finger).move(0, from + QPoint(0, down));
        }
        QCOMPARE(state.PairY[0], 2);
        QTest::touchEvent(board, finger).release(0, from + QPoint(0, 100));
        QCOMPARE(state.PairX[0], 3);
        QCOMPARE(state.PairY[0], 2);

        window_->setPaused(true);
        QTest::touchEvent(board, finger).press(0, cellCentre(0, 5));
        QTest::touchEvent(board, finger).release(0, cellCentre(0, 5));
        QVERIFY(!window_->game().paused());
        QCOMPARE(state.PairX[0], 3);
    }

  private:
    void use(Way way) {
        switch (way) {
        case Way::PKey:
            QTest::keyClick(window_->windowHandle(), Qt::Key_P);
            break;
        case Way::PauseKey:
            QTest::keyClick(window_->windowHandle(), Qt::Key_Pause);
            break;
        case Way::MenuItem:
            window_->pauseItem()->trigger();
            break;
        }
    }

    // The touch screen's fingers; Qt keeps the device until it is deleted.
    std::unique_ptr<QPointingDevice> finger_;
    std::shared_ptr<QStringList> log_;
    std::unique_ptr<pondwise::SoundPlayer> sounds_;
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(PauseAndPointerTest)
#include "PauseAndPointerTest.moc"
