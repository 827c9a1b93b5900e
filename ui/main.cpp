#include "BackupWindow.h"
#include "ChildrenMenu.h"
#include "ClassService.h"
#include "ClassroomLoader.h"
#include "ExtensionButtonStyle.h"
#include "FilesystemKind.h"
#include "FirstFrameWarmUp.h"
#include "Language.h"
#include "Layout.h"
#include "LeaderboardFolder.h"
#include "LeaderboardWindow.h"
#include "MainWindow.h"
#include "PracticeFolder.h"
#include "PracticeRecorder.h"
#include "PracticeSession.h"
#include "RecordNotice.h"
#include "ReportWindow.h"
#include "SoundPlayer.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <memory>

// The program ends when its last window has closed: the leaderboard may outlive the main window.
int main(int argc, char** argv) {
    pondwise::FirstFrameWarmUp warmUp;
    QApplication app(argc, argv);
    warmUp.wait();
    warmUp.prepareForScreen(app.devicePixelRatio());
    QApplication::setStyle(new pondwise::ExtensionButtonStyle);
    // The main window's size is the banner and the board with the menus above them, so they stay
    // in it on a desktop that offers a global menu; nor is the session bus then asked for one
    // while the window is being made.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The menus are all Chinese: with the face that has it as the application's font, no
    // fallback search runs for them, and full hinting loads each glyph once.
    QFont menuFont = QApplication::font();
    menuFont.setFamilies({QString::fromUtf8(pondwise::layout::kFallbackFace)});
    menuFont.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(menuFont);
    // The desktop entry it is installed with, so that a Wayland desktop gives its windows the
    // launcher's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.pondwise.Pondwise"));
    // The player's choice, else the system's language; before any window is made.
    pondwise::ShowLanguage(pondwise::StartingLanguage());

    // One player for every window: a new sound cuts off the one still playing, whoever started
    // it.
    pondwise::SoundPlayer sounds;
    // The leaderboard is made at the first game's end, not at start-up, so the main window shows
    // sooner; from then on it is one window whose list lives for the whole run.
    std::unique_ptr<pondwise::LeaderboardWindow> leaderboard;
    // The practice record's one owner opens and checks its file on a thread of its own, once the
    // window is up; the report window is made when first asked for. Both outlive the main
    // window's game.
    // On a school's machine whose libpq services name the class's server, the games go there
    // (through an outbox beside where the home record would be); otherwise to the home record.
    // The classroom's part, and libpq with all it brings, is loaded there only; a machine where
    // it cannot be loaded plays as at home this run, and the report and the class item say so.
    const std::filesystem::path recordFile = pondwise::practiceRecordFile().toStdString();
    const bool classConfigured = pondwise::ClassServiceConfigured();
    std::unique_ptr<pondwise::Classroom> classroom;
    if (classConfigured) {
        pondwise::LoadedClassroom loaded = pondwise::LoadClassroom();
        classroom = std::move(loaded.classroom);
        if (!classroom) {
            std::cerr << "pondwise: the class's server is configured, but " << loaded.problem
                      << ": this run's games are kept at home\n";
        }
    }
    const bool classroomMissing = classConfigured && !classroom;
    std::unique_ptr<pondwise::SharedRecord> classRecord;
    if (classroom) {
        const std::filesystem::path folder = recordFile.parent_path();
        classRecord = classroom->newRecord(folder, pondwise::IsOnNetworkFilesystem(folder));
    }
    pondwise::PracticeRecorder recorder(recordFile, {}, std::move(classRecord));
    std::unique_ptr<pondwise::ReportWindow> report;
    // A report left open beside the game takes in each game as soon as the recorder's thread has
    // written its end.
    recorder.setGameWrittenHandler([&app, &report] {
        QMetaObject::invokeMethod(
            &app,
            [&report] {
                if (report && report->isVisible()) {
                    report->refresh();
                }
            },
            Qt::QueuedConnection);
    });
    pondwise::MainWindow mainWindow(sounds);
    // The session hears the game first and hands each event on to the recorder with its child.
    pondwise::PracticeSession session(recorder, mainWindow.game());
    mainWindow.game().setLandingObserver(&session);
    new pondwise::ChildrenMenu(mainWindow.parentsMenu(), session, &mainWindow);
    // A record kept at home is backed up and restored from the same menu, after its other
    // items; a class's record is kept by its server.
    if (!classroom) {
        new pondwise::BackupMenuItem(
            mainWindow.parentsMenu(), recorder,
            [&report] {
                if (report && report->isVisible()) {
                    report->refresh();
                }
            },
            &mainWindow);
    }
    mainWindow.setPracticeReportOpener([&report, &recorder, classroomMissing] {
        if (!report) {
            report = std::make_unique<pondwise::ReportWindow>(recorder);
            report->setClassroomMissing(classroomMissing);
        } else {
            report->refresh();
        }
        report->show();
        report->raise();
        report->activateWindow();
    });
    // A teacher opens the class's view from the same menu, on a machine whose libpq services
    // name the class's server; the window is made when first asked for and asks for the login.
    // Where the classroom's part could not be loaded, the item tells the teacher why.
    if (classroom) {
        mainWindow.setClassOpener([&classroom] { classroom->showClassWindow(); });
    } else if (classroomMissing) {
        mainWindow.setClassOpener([&mainWindow] {
            QMessageBox::warning(&mainWindow, QCoreApplication::translate("RecordNotice", "班级"),
                                 pondwise::ClassroomMissingNotice());
        });
    }
    mainWindow.setResultHandOff([&leaderboard, &sounds](int problemSet, std::int32_t score) {
        if (!leaderboard) {
            leaderboard = std::make_unique<pondwise::LeaderboardWindow>(
                pondwise::leaderboardFolders(), [&sounds](int number) { sounds.play(number); });
        }
        leaderboard->ShowResult(problemSet, score);
    });
    warmUp.wait();
    mainWindow.show();
    // Checked while the child chooses a set, so the first game need not wait for it.
    QTimer::singleShot(0, &mainWindow, [&recorder] { recorder.openRecord(); });
    return QApplication::exec();
}
