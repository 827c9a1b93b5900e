#include "Form1.h"
#include "Form2.h"
#include "LeaderboardFolder.h"
#include "SoundPlayer.h"
#include "catalogue/AssetCatalogue.h"

#include <QApplication>

// The program ends when its last window has closed: the leaderboard may outlive the main window.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(pondwise::catalogue::appIcon());

    // One player for every window: a new sound cuts off the one still playing, whoever started
    // it.
    pondwise::SoundPlayer sounds;
    pondwise::Form2 leaderboard(pondwise::leaderboardFolder(),
                                [&sounds](int number) { sounds.play(number); });
    pondwise::Form1 mainWindow(sounds);
    mainWindow.setResultHandOff([&leaderboard](int problemSet, std::int32_t score) {
        leaderboard.ShowResult(problemSet, score);
    });
    mainWindow.show();
    return QApplication::exec();
}
