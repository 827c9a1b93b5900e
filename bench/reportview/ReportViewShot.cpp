// The practice report as a parent sees it, for a screenshot: seeds a record of a few days' games
// in a folder of its own, opens the report over it and saves the window as a picture.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/dev/bench/reportview/report_view_shot report.png
// The record is kept in a fresh temporary folder and removed afterwards.

#include "PracticeRecorder.h"
#include "PracticeStore.h"
#include "ReportWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>

namespace {

// Three days of addition within 10: some facts met every time, some missed, one never waited for.
bool SeedRecord(const std::filesystem::path& file) {
    pondwise::PracticeStore store(file);
    if (!store.open()) {
        return false;
    }
    constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const char* questions[][2] = {{"3+4", "7"}, {"1+6", "7"}, {"2+5", "7"}, {"5+5", "10"},
                                  {"2+2", "4"}, {"6+3", "9"}, {"1+1", "2"}, {"4+4", "8"}};
    for (int g = 0; g < 9; ++g) {
        const std::int64_t at = now - (8 - g) * kDayMs / 3 - 600000;
        const auto game = store.addGame(2, 0, at);
        if (!game) {
            return false;
        }
        for (int i = 0; i < 8; ++i) {
            const auto outcome = (i + g) % 5 == 0   ? pondwise::FactOutcome::Missed
                                 : (i + g) % 7 == 0 ? pondwise::FactOutcome::NoMotherYet
                                                    : pondwise::FactOutcome::Met;
            const pondwise::LandedTadpole landed{questions[i][0], questions[i][1], outcome};
            if (!store.addLanding(*game, {landed, landed}, 40 * i + 10 * g, at + 5000 * i)) {
                return false;
            }
        }
        if (!store.finishGame(*game, 300 + 10 * g, at + 50000)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PICTURE\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QTemporaryDir folder;
    const std::filesystem::path file =
        std::filesystem::path(folder.path().toStdString()) / "practice.sqlite3";
    if (!folder.isValid() || !SeedRecord(file)) {
        std::fprintf(stderr, "could not seed a record in %s\n", qPrintable(folder.path()));
        return 1;
    }
    pondwise::PracticeRecorder recorder(file);
    pondwise::ReportWindow window(recorder);
    recorder.waitUntilWritten();
    window.show();
    const QString picture = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(500, &app, [&] {
        const bool saved = window.grab().save(picture);
        std::printf("%s %s (%dx%d)\n", saved ? "saved" : "could not save", qPrintable(picture),
                    window.width(), window.height());
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
