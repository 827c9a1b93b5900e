// A damaged or foreign record, whichever part of the game touches it first: the one owner
// checks it before anyone reads, the report says where it was kept, the copy kept stays as it
// was found through a rename and a game, and the record goes on.
#include "Bot.h"
#include "ChildrenMenu.h"
#include "DamageRecipes.h"
#include "ParentsMenu.h"
#include "PracticeSession.h"
#include "ReportWindow.h"
#include "TempFolder.h"
#include "VirtualPlatform.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <functional>
#include <map>
#include <sqlite3.h>

using namespace pondwise;

namespace {

// The final count checks this same number, since a record that goes on must hold exactly these
// games plus the ones played in the test.
constexpr int kGamesSeeded = 30;

// Games of two children, the second one, Anna, chosen with the drill on: as a family has it.
void SeedRecord(const std::filesystem::path& file, int gamesSeeded = kGamesSeeded) {
    // The store is local, so it is gone when this function returns and the damage is done to a
    // record that this store no longer has open.
    PracticeStore store(file);
    QVERIFY(store.open());
    const std::int64_t anna = *store.addChild("Anna");
    QVERIFY(store.chooseChild(anna));
    QVERIFY(store.setWeakDrill(anna, true));
    for (int g = 0; g < gamesSeeded; ++g) {
        // Even games go to Anna and odd ones to child 1, who is there without being added: 15 each
        // of the default 30. Starts lie 100 s apart and a game ends 20 s after its start, so no
        // two overlap.
        const auto game = store.addGame(2, 0, 1000000 + g * 100000, g % 2 == 0 ? anna : 1);
        for (int l = 0; game && l < 12; ++l) {
            // The second fact runs from 2+1 to 2+8 and starts over at l = 8; it is missed at l =
            // 0, 3, 6 and 9, so a game has both outcomes.
            store.addLanding(
                *game,
                {LandedTadpole{"3+4", "7", FactOutcome::Met},
                 LandedTadpole{"2+" + std::to_string(l % 8 + 1), std::to_string(l % 8 + 3),
                               l % 3 == 0 ? FactOutcome::Missed : FactOutcome::Met}},
                l * 30, 1000000 + g * 100000 + l * 1000);
        }
        store.finishGame(*game, 360, 1000000 + g * 100000 + 20000);
    }
}

using Damage = std::function<void(const std::filesystem::path& record,
                                  const std::filesystem::path& elsewhere)>;

// Every file beside the record whose name starts with the kept copy's, with its bytes.
std::map<std::string, std::string> FilesKeptAt(const std::filesystem::path& aside) {
    // Matching by prefix also takes in a log or any other file SQLite would put beside the copy,
    // so comparing two of these maps shows files that were added or lost as well as changed bytes.
    std::map<std::string, std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(aside.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(aside.filename().string())) {
            kept[name] = TempFolder::ReadBytes(entry.path());
        }
    }
    return kept;
}

} // namespace

// QTest keeps a data column's values by their meta type, so the function type has to be declared
// as one, outside any namespace.
Q_DECLARE_METATYPE(Damage)

class RecordOwnerTest : public QObject {
    Q_OBJECT

  private slots:
    // Five kinds of damage, each met first by three parts of the game, give 15 rows.
    void isCheckedBeforeAnyoneReads_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("recordGoesOn");
        QTest::addColumn<QString>("firstToTouch");
        // Fits a recipe that needs only the record to the two-path signature; what the recipe
        // returns is dropped, because the test reads the files itself.
        const auto only = [](pondwise::KeptFiles (*damage)(const std::filesystem::path&)) {
            return Damage([damage](const std::filesystem::path& record,
                                   const std::filesystem::path&) { damage(record); });
        };
        // The flag is false where the record's own file is spoilt and true where only a foreign
        // log lies beside it, so that all the seeded games must still be there.
        const std::vector<std::tuple<const char*, Damage, bool>> damages{
            {"the header", only(HeaderOverwritten), false},
            {"truncated", only(CutShort), false},
            {"the middle", only(NoiseInTheMiddle), false},
            {"a wal of another record",
             [](const std::filesystem::path& record, const std::filesystem::path& elsewhere) {
                 // The foreign log brings a game of set 4; the exact count at the end leaves no
                 // room for it in the record.
                 AnotherRecordsLog(record, elsewhere, 3,
                                   "INSERT INTO games(problem_set, level_offset, started_at, "
                                   "ended_at) VALUES(4, 0, 1, 2)");
             },
             true},
            {"a wal of another database",
             [](const std::filesystem::path& record, const std::filesystem::path& elsewhere) {
                 AnotherDatabasesLog(record, elsewhere,
                                     "CREATE TABLE notes(text); CREATE TABLE tags(name); INSERT "
                                     "INTO notes VALUES('milk'), ('eggs')");
             },
             true},
        };
        for (const auto& [why, damage, goesOn] : damages) {
            for (const char* first : {"the game's start", "the children menu", "the report"}) {
                QTest::addRow("%s, first touched by %s", why, first)
                    << damage << goesOn << QString::fromLatin1(first);
            }
        }
    }

    void isCheckedBeforeAnyoneReads() {
        QFETCH(Damage, damage);
        QFETCH(bool, recordGoesOn);
        QFETCH(QString, firstToTouch);
        TempFolder folder;
        const auto record = folder.path() / "data" / "practice.sqlite3";
        std::filesystem::create_directories(record.parent_path());
        std::filesystem::create_directories(folder.path() / "elsewhere");
        SeedRecord(record);
        damage(record, folder.path() / "elsewhere");
        // Read after the damage and before the game has the file, so this is what the copy must
        // match. Keys are the suffixes after the record's name: empty for the record, "-wal" for
        // its log.
        std::map<std::string, std::string> found{{"", TempFolder::ReadBytes(record)}};
        if (std::filesystem::exists(record.string() + "-wal")) {
            found["-wal"] = TempFolder::ReadBytes(record.string() + "-wal");
        }

        ParentsMenu run(record);
        std::unique_ptr<ReportWindow> report;
        if (firstToTouch == QStringLiteral("the game's start")) {
            run.game.chooseProblemSet(2);
        } else if (firstToTouch == QStringLiteral("the children menu")) {
            run.children->refresh();
        } else {
            report = std::make_unique<ReportWindow>(run.recorder);
        }
        // The state is read only once the recorder has finished its pending work.
        run.recorder.waitUntilWritten();
        const RecordingState state = run.recorder.state();
        QVERIFY2(state.movedAside.has_value(), "nothing was kept aside");
        const std::filesystem::path aside = *state.movedAside;
        std::map<std::string, std::string> keptAtFirst = FilesKeptAt(aside);
        for (const auto& [suffix, bytes] : found) {
            const std::string name = aside.filename().string() + suffix;
            QVERIFY2(keptAtFirst.contains(name), name.c_str());
            QVERIFY2(keptAtFirst[name] == bytes, (name + " is not what was found").c_str());
        }
        // Nothing beyond the files found may be there: a record with a log gives exactly two, a
        // record alone gives one.
        QCOMPARE(keptAtFirst.size(), found.size());

        // A rename through the menu and a whole game: into the record, never into the copy.
        run.children->setNameAsker(
            [](const QString&, const QString&) { return std::optional<QString>(u"Zed"_qs); });
        run.children->renameItem()->trigger();
        testing::Bot bot(run.game, run.platform, 9);
        QVERIFY(bot.playGame(1, 100000) > 0);
        // Without this wait a late write to the copy could come after the comparison and go
        // unnoticed.
        run.recorder.waitUntilWritten();
        QVERIFY2(FilesKeptAt(aside) == keptAtFirst, "the copy kept aside was written to");

        if (!report) {
            report = std::make_unique<ReportWindow>(run.recorder);
        }
        // A report opened first was filled before the rename and the game, so it has to read
        // again.
        report->refresh();
        const QString notice = report->message()->text();
        QVERIFY2((notice.contains(u"另存为"_qs) || notice.contains(u"原样保存为"_qs)) &&
                     notice.contains(QString::fromStdString(aside.string())),
                 qPrintable(notice));

        // No count can be -1, so a callback that never ran cannot pass for an empty record.
        int games = -1;
        std::vector<Child> children;
        QVERIFY(run.recorder.withStore([&](RecordAccess& store) {
            games = store.gameCount();
            children = store.children();
        }));
        // A record whose log was not its own goes on with every game; a damaged one goes on
        // with what could be read of it (the report says how many), or anew with the first
        // child. A game started first is kept too.
        const int played = firstToTouch == QStringLiteral("the game's start") ? 2 : 1;
        // With a foreign log and the game started first, 30 + 2 = 32 games are expected; with
        // nothing recovered and the report first, 0 + 1 = 1.
        const int recovered = state.recovery.games;
        QCOMPARE(games, (recordGoesOn ? kGamesSeeded : recovered) + played);
        QCOMPARE(children.size(), recordGoesOn || recovered > 0 ? std::size_t{2} : std::size_t{1});
        if (recovered > 0) {
            QVERIFY2(notice.contains(
                         u"找回 %1 局中的 %2 局"_qs.arg(state.recovery.gamesKnown).arg(recovered)),
                     qPrintable(notice));
        }
        // The rename must have reached the record in use, even one begun anew, where the only
        // child is then Zed.
        QVERIFY(std::any_of(children.begin(), children.end(),
                            [](const Child& c) { return c.name == "Zed"; }));
    }
};

// With Qt Widgets in use this makes a QApplication, which the menu and the report window need.
QTEST_MAIN(RecordOwnerTest)
#include "RecordOwnerTest.moc"
