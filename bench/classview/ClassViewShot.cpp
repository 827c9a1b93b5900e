// The class window as a teacher sees it, for a screenshot: seeds a class on the private server,
// logs in through the window's own form and saves the window as a picture.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" tests/classroom/with_private_postgres.sh --
//       build/dev/bench/classview/class_view_shot class.png [problem set | wrong] [en]
// (one line); the whole screen goes to screen-class.png beside it.

#include "ClassSeed.h"
#include "ClassWindow.h"
#include "Language.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || std::getenv("POSTGRES_TEST_ROOT") == nullptr) {
        std::fprintf(stderr, "usage, through with_private_postgres.sh: %s PICTURE [SET] [en]\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    if (argc > 3 && QString::fromUtf8(argv[3]) == QStringLiteral("en")) {
        for (const pondwise::Language& language : pondwise::AvailableLanguages()) {
            if (language != pondwise::AvailableLanguages().front()) {
                pondwise::ShowLanguage(language);
            }
        }
    }
    constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
    // A term's games, the newest a few days ago.
    pondwise::SeedClass(20, 60, 25, QDateTime::currentMSecsSinceEpoch() - 305 * kDayMs);

    pondwise::ClassWindow window;
    window.show();
    window.loginName()->setText(QStringLiteral("test_teacher"));
    // "wrong" in place of a set: the login form as it answers a wrong password.
    const bool wrong = argc > 2 && QString::fromUtf8(argv[2]) == QStringLiteral("wrong");
    window.password()->setText(
        wrong ? QStringLiteral("not-the-password")
              : QString::fromStdString(pondwise::testing::PasswordOf("test_teacher")));
    window.loginButton()->click();
    const QString picture = QString::fromLocal8Bit(argv[1]);
    const int set = argc > 2 ? std::atoi(argv[2]) : 0;
    auto* poll = new QTimer(&app);
    // Logging in, then reading the set asked for, then the picture.
    bool setAsked = false;
    QObject::connect(poll, &QTimer::timeout, &app, [&] {
        if (window.busy()) {
            return;
        }
        if (set > 0 && !setAsked) {
            setAsked = true;
            window.showSet(set);
            return;
        }
        poll->stop();
        QTimer::singleShot(300, &app, [&] {
            // Beside it, the whole screen: what of the window a screen of that size shows.
            const QString screenPicture = QFileInfo(picture).dir().filePath(
                QStringLiteral("screen-") + QFileInfo(picture).fileName());
            const bool saved = window.grab().save(picture) &&
                               QGuiApplication::primaryScreen()->grabWindow(0).save(screenPicture);
            std::printf("%s %s (%dx%d) and %s\n", saved ? "saved" : "could not save",
                        qPrintable(picture), window.frameGeometry().width(),
                        window.frameGeometry().height(), qPrintable(screenPicture));
            QApplication::exit(saved ? 0 : 1);
        });
    });
    poll->start(50);
    return QApplication::exec();
}
