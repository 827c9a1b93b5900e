// Figures of the practice record, printed, never timed as tests:
//   the game thread's cost of recording a landing (90th percentile), while the recorder's
//   thread writes each one to a real file;
//   how long the report takes to open over a record of 10,000 games, and how long the
//   recorder's check of every page takes there;
//   how long the report takes over records of 10,000 and 100,000 distinct questions, which
//   no built-in set has but a record may hold.
// Runs on Qt's offscreen platform unless another is given.
#include "BulkRecord.h"
#include "PracticeRecorder.h"
#include "PracticeStore.h"
#include "ReportWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void RecordingCost(const std::string& file) {
    using namespace pondwise;
    constexpr int kLandings = 3000;
    std::vector<double> costsUs;
    PracticeRecorder recorder(file);
    recorder.GameStarted(2, 0);
    const std::array<LandedTadpole, 2> pair{LandedTadpole{"3+4", "7", FactOutcome::Met},
                                            LandedTadpole{"2+5", "7", FactOutcome::Missed}};
    for (int i = 0; i < kLandings; ++i) {
        const auto before = Clock::now();
        recorder.PairLanded(pair, i);
        costsUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        // About as often as a fast game lands pairs, so the writer keeps up as it would.
        if (i % 50 == 49) {
            recorder.waitUntilWritten();
        }
    }
    const auto before = Clock::now();
    recorder.waitUntilWritten();
    std::printf("recording a landing on the game's thread: p50 %.1f us, p90 %.1f us, max %.1f "
                "us (%d landings, %d dropped)\n",
                Percentile(costsUs, 0.5), Percentile(costsUs, 0.9),
                *std::max_element(costsUs.begin(), costsUs.end()), kLandings, recorder.dropped());
    (void)before;
}

// 10,000 games of 40 landings over the five sets and half a year, written in one go.
void FillRecord(const std::string& file, int games) {
    {
        pondwise::PracticeStore store(file);
        store.open();
    }
    pondwise::bench::BulkRecord record(file);
    std::mt19937 random(3);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (int g = 0; g < games; ++g) {
        const int set = 1 + g % 5;
        const std::int64_t started = now - std::int64_t(games - g) * 1500 * 1000;
        const std::int64_t id =
            record.addGame(set, started, started + 300000, static_cast<int>(random() % 3000));
        for (int l = 0; l < 80; ++l) {
            const int a = 1 + static_cast<int>(random() % 9);
            const int b = 1 + static_cast<int>(random() % 9);
            const std::string question =
                std::to_string(a) + (set % 2 == 0 ? "+" : "-") + std::to_string(b);
            const int roll = static_cast<int>(random() % 100);
            record.addLanding(id, set, started + l * 3000, question,
                              roll < 60   ? 0
                              : roll < 85 ? 1
                                          : 2);
        }
    }
}

// One game of set 2 with `questions` distinct questions, each landed once and missed.
void FillDistinctQuestions(const std::string& file, int questions) {
    {
        pondwise::PracticeStore store(file);
        store.open();
    }
    pondwise::bench::BulkRecord record(file);
    const std::int64_t game = record.addGame(2, 0, 1, 10);
    for (int q = 0; q < questions; ++q) {
        record.addLanding(game, 2, 0, std::to_string(q) + "+" + std::to_string(q % 9), 1);
    }
}

void DistinctQuestionsCost(const QTemporaryDir& folder, int questions) {
    const QString file = folder.filePath(QStringLiteral("distinct-%1.sqlite3").arg(questions));
    FillDistinctQuestions(file.toStdString(), questions);
    // The game has its record checked by the time a parent asks for the report.
    pondwise::PracticeRecorder recorder(file.toStdString());
    recorder.openRecord();
    recorder.waitUntilWritten();
    QElapsedTimer clock;
    clock.start();
    pondwise::ReportWindow window(recorder);
    window.show();
    QCoreApplication::processEvents();
    std::printf("opening the report over %d distinct questions: %.1f ms\n", questions,
                static_cast<double>(clock.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    RecordingCost(folder.filePath(QStringLiteral("recording.sqlite3")).toStdString());

    constexpr int kGames = 10000;
    const QString file = folder.filePath(QStringLiteral("practice.sqlite3"));
    FillRecord(file.toStdString(), kGames);
    // The main window is up when a parent asks for the report: Qt's first window is not its cost.
    QWidget mainWindow;
    mainWindow.show();
    QCoreApplication::processEvents();
    {
        pondwise::PracticeStore store(file.toStdString());
        QElapsedTimer clock;
        clock.start();
        store.open();
        const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const auto step = [&clock] {
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            clock.restart();
            return ms;
        };
        clock.restart();
        (void)store.factCounts(2);
        const double facts = step();
        (void)store.missedFacts(2, 100);
        const double missed = step();
        (void)store.lastGames(2, 30);
        const double last = step();
        (void)store.totalsSince(0);
        const double totals = step();
        std::printf("the record's parts: open %.1f ms, fact counts %.1f ms, missed facts %.1f ms, "
                    "last games %.1f ms, totals %.1f ms\n",
                    openMs, facts, missed, last, totals);
    }
    // The game has its record checked by the time a parent asks for the report.
    pondwise::PracticeRecorder recorder(file.toStdString());
    recorder.openRecord();
    recorder.waitUntilWritten();
    std::vector<double> opensMs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        pondwise::ReportWindow window(recorder);
        window.show();
        QCoreApplication::processEvents();
        opensMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (run == 0) {
            QElapsedTimer set;
            set.start();
            window.showSet(2);
            QCoreApplication::processEvents();
            std::printf("choosing another set: %.1f ms\n",
                        static_cast<double>(set.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("opening the report over %d games (%d landings): first %.1f ms, median %.1f ms, "
                "worst %.1f ms\n",
                kGames, kGames * 80, opensMs[0], Percentile(opensMs, 0.5),
                *std::max_element(opensMs.begin(), opensMs.end()));
    {
        // What the recorder's thread spends on opening the same record, every page checked.
        QElapsedTimer clock;
        clock.start();
        pondwise::PracticeStore store(file.toStdString());
        store.open(200, pondwise::RecordCheck::Full);
        std::printf("the recorder's opening of it, every page checked: %.1f ms\n",
                    static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    for (const int questions : {10000, 100000}) {
        DistinctQuestionsCost(folder, questions);
    }
    return 0;
}
