// The leaderboard window under the offscreen platform: its two states, the name box, the
// close box, a second result while it is open, lists that cannot be read or saved, and names
// that look like markup.
#include "LeaderboardWindow.h"

#include "LeaderboardFolder.h"
#include "OrdinaryUser.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <vector>

using pondwise::LeaderboardWindow;

namespace {

// The texts the window must show, compared exactly. The first two are the title label's, for a
// score that enters the list and for one that does not, and the second is also the window's own
// title. The third takes the title label's place after a failed save.
const QString kCongratulation = QStringLiteral("恭喜恭喜!您上榜了。您的大名:");
const QString kListOnly = QStringLiteral("排行榜");
const QString kCannotSave = QStringLiteral("无法保存排行榜");

// The bytes of a list file whose ten entries are alike. Tests cut it by bytes: a "0,0" line is 5
// bytes long with its line end, so mid(5) leaves nine entries, and a ",0" line is 4, so left(6 *
// 4) leaves six.
QByteArray TenLines(const QByteArray& line) {
    QByteArray bytes;
    for (int i = 0; i < 10; ++i) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// 100, 90, ..., 10 for "p0" to "p9".
QByteArray DescendingList() {
    // The steps of 10 make a place easy to work out: 75 falls between 80 at index 2 and 70 at
    // index 3, so it enters at 3, while 10 only ties with the last entry.
    QByteArray bytes;
    for (int i = 0; i < 10; ++i) {
        bytes += "p" + QByteArray::number(i) + "," + QByteArray::number(100 - 10 * i) + "\r\n";
    }
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each, so every test
// begins with an empty temporary folder and a new hidden window. A typical test writes a list
// file, reports a result through ShowResult, types and confirms a name, then compares the labels
// and the bytes on disk. The helpers stand outside the slots section, since a slot there would be
// run as a test itself.
class LeaderboardWindowTest : public QObject {
    Q_OBJECT

  private:
    QString listFile(int listNo) const {
        return folder->filePath(QStringLiteral("tevo%1.tmp").arg(listNo));
    }
    // A failed QVERIFY in here returns from this helper only: the test is marked as failed but its
    // next lines still run. The file is closed when the helper returns, so the bytes are on hand
    // before the window reads them.
    void writeList(int listNo, const QByteArray& bytes) const {
        QFile file(listFile(listNo));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives "<missing>", which a failed comparison then shows and
    // which cannot be mistaken for an empty file.
    QByteArray listBytes(int listNo) const {
        QFile file(listFile(listNo));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // An empty `former` means there is no second folder to read lists from. The sound callback
    // holds `this` and adds to `sounds`, so every window a test makes shares that one record.
    std::unique_ptr<LeaderboardWindow> makeForm(const QString& listFolder,
                                                const QString& former = {}) {
        return std::make_unique<LeaderboardWindow>(
            pondwise::LeaderboardFolders{listFolder, former},
            [this](int number) { sounds.push_back(number); });
    }
    // Checks as an ordinary user run in a forked copy of this process, which must not share a
    // connection to a window server with it.
    static bool canRunAsOrdinaryUser() {
        return QGuiApplication::platformName() == QStringLiteral("offscreen");
    }
    // Gives the text the labels hold, not what they paint: a label that took its text for markup
    // would still return it unchanged here.
    static QStringList rowTexts(const std::array<QLabel*, 10>& labels) {
        QStringList texts;
        for (const QLabel* label : labels) {
            texts << label->text();
        }
        return texts;
    }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<LeaderboardWindow> form;
    std::vector<int> sounds;

  private slots:
    // Qt ends the application by default when its last visible window closes, but these tests
    // close the window and go on using it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // The test object lives through all the tests, so without this the exact sound lists
        // compared below would also hold the sounds of earlier tests.
        sounds.clear();
        form = makeForm(folder->path());
    }
    void cleanup() {
        // The window goes before the folder its lists lie in, so it never outlives them.
        form.reset();
        folder.reset();
    }

    void theWindowIsLaidOutAsDesigned() {
        QCOMPARE(form->windowTitle(), kListOnly);
        QCOMPARE(form->size(), QSize(312, 339));
        // Equal smallest and largest sizes are what keeps the user from resizing the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(form->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(form->autoFillBackground());

        QCOMPARE(form->titleLabel->geometry(), QRect(24, 16, 217, 25));
        QCOMPARE(form->titleLabel->font().pointSize(), 9);
        QVERIFY(form->titleLabel->font().bold());
        // This is the family asked for, not the one the system found, so the check holds on a
        // machine without that font.
        QCOMPARE(form->titleLabel->font().families().value(0), QStringLiteral("宋体"));
        QCOMPARE(form->titleLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(form->titleLabel->alignment(), Qt::AlignCenter);
        QCOMPARE(form->nameBox->geometry(), QRect(24, 40, 217, 25));
        QCOMPARE(form->confirmButton->geometry(), QRect(256, 40, 41, 25));
        QCOMPARE(form->confirmButton->text(), QStringLiteral("确认"));

        // The rows are checked only after this because a child widget counts as visible only once
        // its window is shown.
        form->ShowResult(1, 5);
        for (int i = 0; i < 10; ++i) {
            // Rows start 24 pixels apart but are 25 high, so neighbours share a pixel row. The
            // last starts at 80 + 24 * 9 = 296 and ends at 321, inside the window's height of 339.
            QCOMPARE(form->nameLabels[i]->geometry(), QRect(24, 80 + 24 * i, 81, 25));
            QCOMPARE(form->scoreLabels[i]->geometry(), QRect(152, 80 + 24 * i, 89, 25));
            QVERIFY(form->nameLabels[i]->isVisible());
            QVERIFY(form->scoreLabels[i]->isVisible());
        }
    }

    void aFirstGameCreatesTheListAndAsksForAName() {
        // On a fresh list even a score of 0 takes first place, though it beats none of the zeros
        // there. On a list with players' scores, a tie with the last entry does not enter.
        form->ShowResult(3, 0);
        // The file must exist as soon as the result is shown, before a name is confirmed.
        QCOMPARE(listBytes(3), TenLines("0,0"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->titleLabel->text(), kCongratulation);
        QVERIFY(form->nameBox->isEnabled());
        QVERIFY(form->confirmButton->isEnabled());
        QCOMPARE(form->focusWidget(), form->nameBox);
        QCOMPARE(rowTexts(form->nameLabels), QStringList(10, QStringLiteral("0")));
        QCOMPARE(rowTexts(form->scoreLabels), QStringList(10, QStringLiteral("0")));
        QCOMPARE(sounds, std::vector<int>{106});

        form->nameBox->setText(QStringLiteral("张三"));
        QTest::mouseClick(form->confirmButton, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        // The name is not stored as UTF-8: its two characters take two bytes each, where UTF-8
        // would need three. One of the ten old entries has dropped off the end, which keeps the
        // list at ten.
        QCOMPARE(listBytes(3), "\xd5\xc5\xc8\xfd,0\r\n" + TenLines("0,0").mid(5));
    }

    // An on-screen keyboard, or any input method, is asked whether the focused box takes text,
    // then commits the text whole; the button is then tapped.
    void aNameFromAnOnScreenKeyboardIsSaved() {
        form->ShowResult(3, 0);
        // An input method sends this query before it offers text, and a box that answers no would
        // get none, though key events from a real keyboard would still work.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(form->focusWidget(), &query);
        QVERIFY(query.value(Qt::ImEnabled).toBool());
        // Text still being composed is shown in the box but is not part of its text, so only the
        // committed characters may be left in the comparison below.
        QInputMethodEvent composing(QStringLiteral("xiao"), {});
        QApplication::sendEvent(form->nameBox, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("小明"));
        QApplication::sendEvent(form->nameBox, &committed);
        QCOMPARE(form->nameBox->text(), QStringLiteral("小明"));
        QTest::mouseClick(form->confirmButton, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(listBytes(3), "\xd0\xa1\xc3\xf7,0\r\n" + TenLines("0,0").mid(5));
    }

    void aScoreThatDoesNotEnterOnlyShowsTheList() {
        writeList(2, DescendingList());
        // The last entry also has 10, and a tie ranks below the entry already there, so no place
        // is left. NewPos is then -1, and the sound is played all the same.
        form->ShowResult(2, 10);
        QCOMPARE(form->titleLabel->text(), kListOnly);
        QVERIFY(!form->nameBox->isEnabled());
        QVERIFY(!form->confirmButton->isEnabled());
        QCOMPARE(form->List.NewPos, -1);
        QCOMPARE(sounds, std::vector<int>{106});
        form->close();
        QVERIFY(!form->isVisible());
        QCOMPARE(listBytes(2), DescendingList());
    }

    void enterWithAnEmptyNameDoesNothingAndWithANameSaves() {
        writeList(2, DescendingList());
        form->ShowResult(2, 75);
        QCOMPARE(form->List.NewPos, 3);
        // The window must stay open and the file unchanged, since there is no name to save yet.
        QTest::keyClick(form->nameBox, Qt::Key_Return);
        QVERIFY(form->isVisible());
        QCOMPARE(listBytes(2), DescendingList());

        QTest::keyClicks(form->nameBox, QStringLiteral("Ann"));
        QTest::keyClick(form->nameBox, Qt::Key_Return);
        QVERIFY(!form->isVisible());
        // Ann's 75 pushes the entries from index 3 down by one, and "p9,10" falls off the end.
        QCOMPARE(listBytes(2), QByteArray("p0,100\r\np1,90\r\np2,80\r\nAnn,75\r\np3,70\r\np4,60\r\n"
                                          "p5,50\r\np6,40\r\np7,30\r\np8,20\r\n"));
    }

    void aNameOfBlanksIsANameAndACommaInItSurvives() {
        form->ShowResult(1, 7);
        form->nameBox->setText(QStringLiteral("  "));
        // This is the keypad's Enter, a different key code from the Return used elsewhere; both
        // must confirm.
        QTest::keyClick(form->nameBox, Qt::Key_Enter);
        QVERIFY(!form->isVisible());
        QCOMPARE(listBytes(1).left(6), QByteArray("  ,7\r\n"));

        form->ShowResult(1, 8);
        form->nameBox->setText(QStringLiteral("Li, Lei"));
        QTest::keyClick(form->nameBox, Qt::Key_Return);
        // A third result makes the window read the file again, so the labels below show what was
        // parsed, not what was typed. The line "Li, Lei,8" has to be split at its last comma to
        // give this name and score.
        form->ShowResult(1, 1);
        QCOMPARE(form->nameLabels[0]->text(), QStringLiteral("Li, Lei"));
        QCOMPARE(form->scoreLabels[0]->text(), QStringLiteral("8"));
        QCOMPARE(form->nameLabels[1]->text(), QStringLiteral("  "));
    }

    void theCloseBoxLeavesTheFileAndKeepsTheWindowForLater() {
        writeList(4, DescendingList());
        form->ShowResult(4, 1000);
        QTest::keyClicks(form->nameBox, QStringLiteral("Ann"));
        // A QPointer turns null when its object is destroyed, so the check after closing tells a
        // hidden window from a deleted one.
        QPointer<LeaderboardWindow> alive(form.get());
        form->close();
        QVERIFY(!form->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(alive);
        // The typed name was never confirmed, so closing must drop it along with the result.
        QCOMPARE(listBytes(4), DescendingList());
        // The list in memory keeps its values after closing.
        QCOMPARE(form->List.Entries.ListNames[0], std::string("p0"));
    }

    void theRowsShowNamesAndScoresAsReadWithoutSorting() {
        // Each line tries one form: an ordinary entry, a name in two-byte characters, an empty
        // name, a number without a comma (a score with no name), letters without a comma (no name
        // and 0), and a fraction, which is cut to 2. The four entries the file lacks are shown as
        // an empty name and 0.
        writeList(5, "Bob,10\r\n\xc0\xee\xcb\xc4,50\r\n,40000\r\n75\r\nletters\r\nx,2.5\r\n");
        form->ShowResult(5, 1);
        QCOMPARE(rowTexts(form->nameLabels),
                 (QStringList{"Bob", "李四", "", "", "", "x", "", "", "", ""}));
        QCOMPARE(rowTexts(form->scoreLabels),
                 (QStringList{"10", "50", "40000", "75", "0", "2", "0", "0", "0", "0"}));
        // The first entry from the top with a lower score, though the list is out of order.
        QCOMPARE(form->List.NewPos, 4);
    }

    // A line break in a name read from a file spread its row over the next, and a direction
    // override pasted into the name box turned the name around: both are left out, of what is
    // shown and of what is written, and nothing else is.
    void namesLoseTheirControlCharactersAndNothingElse() {
        // Only a carriage return with a line feed ends an entry, so the lone line feed belongs to
        // the first name. The third name is nothing but a control character and is shown empty.
        const QByteArray read = "Mia\nLi,50\r\nA\tB\x01\x7f,40\r\n\x0b,30\r\n";
        writeList(2, read);
        form->ShowResult(2, 45);
        QCOMPARE(rowTexts(form->nameLabels).mid(0, 3),
                 (QStringList{QStringLiteral("MiaLi"), QStringLiteral("AB"), QString()}));
        // One line each: the name with the line break no taller than one without.
        QCOMPARE(form->nameLabels[0]->sizeHint().height(),
                 form->nameLabels[1]->sizeHint().height());

        // Nothing but control characters is no name, as an empty one.
        form->nameBox->setText(QString::fromUtf16(u"\u2066\n\t\u202E"));
        QTest::keyClick(form->nameBox, Qt::Key_Return);
        QVERIFY(form->isVisible());
        QCOMPARE(listBytes(2), read);

        // The space before "Zoe" is no control character and must stay, while the override, the
        // line breaks and the line separator go: " ZoeLi" is left.
        form->nameBox->setText(QString::fromUtf16(u"\u202E Zoe\nLi\r\u2028"));
        QTest::keyClick(form->nameBox, Qt::Key_Return);
        QVERIFY(!form->isVisible());
        // The other names are written back as they were read.
        QCOMPARE(listBytes(2), "Mia\nLi,50\r\n ZoeLi,45\r\nA\tB\x01\x7f,40\r\n\x0b,30\r\n" +
                                   TenLines(",0").left(6 * 4));
        form->ShowResult(2, 1);
        QCOMPARE(form->nameLabels[1]->text(), QStringLiteral(" ZoeLi"));
    }

    void aSecondResultWhileTheWindowIsOpenReloadsIt() {
        // The two lists differ so that a stale one would show: in list 4 each score is 500, so 10
        // does not enter and the name box is off, and the result for list 2 must then turn it on
        // again.
        writeList(2, DescendingList());
        writeList(4, TenLines("q,500"));
        form->ShowResult(4, 10);
        QVERIFY(!form->nameBox->isEnabled());

        form->ShowResult(2, 55);
        QVERIFY(form->isVisible());
        QCOMPARE(form->List.ListPath, std::filesystem::path(listFile(2).toStdString()));
        QCOMPARE(form->List.NewPos, 5);
        QCOMPARE(form->titleLabel->text(), kCongratulation);
        QVERIFY(form->nameBox->isEnabled());
        QCOMPARE(form->nameLabels[0]->text(), QStringLiteral("p0"));
        QTest::keyClicks(form->nameBox, QStringLiteral("half typed"));

        // The half-typed name belonged to the 55, so it must not be offered for the 95. The 55 was
        // never confirmed and is lost: in the file "Cy" is followed directly by "p1".
        form->ShowResult(2, 95);
        QCOMPARE(form->nameBox->text(), QString());
        QCOMPARE(form->List.NewPos, 1);
        QCOMPARE(sounds, (std::vector<int>{106, 106, 106}));
        QTest::keyClicks(form->nameBox, QStringLiteral("Cy"));
        QTest::keyClick(form->nameBox, Qt::Key_Return);
        QCOMPARE(listBytes(2).left(17), QByteArray("p0,100\r\nCy,95\r\np1"));
        QCOMPARE(listBytes(4), TenLines("q,500"));
    }

    void aListThatCannotBeSavedSaysSoKeepsTheNameAndRetries() {
        // A plain file where the list folder should be makes every write into it fail, even for
        // root, whom file permissions would not stop.
        QFile blocker(folder->filePath(QStringLiteral("lists")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString listFolder = folder->filePath(QStringLiteral("lists"));
        auto unsaved = makeForm(listFolder);
        unsaved->ShowResult(1, 30);
        // A list that could not be created is shown as a fresh one.
        QCOMPARE(unsaved->titleLabel->text(), kCongratulation);
        QCOMPARE(unsaved->List.NewPos, 0);
        QCOMPARE(unsaved->nameLabels[0]->text(), QStringLiteral("0"));

        QTest::keyClicks(unsaved->nameBox, QStringLiteral("Ann"));
        QTest::keyClick(unsaved->nameBox, Qt::Key_Return);
        QVERIFY(unsaved->isVisible());
        QCOMPARE(unsaved->titleLabel->text(), kCannotSave);
        QCOMPARE(unsaved->nameBox->text(), QStringLiteral("Ann"));

        // The obstacle becomes a real folder while the window still holds the name and the place,
        // so a second confirmation must succeed without typing anything again. It writes all ten
        // entries, as no list file was there before.
        QVERIFY(QFile::remove(listFolder));
        QVERIFY(QDir().mkpath(listFolder));
        QTest::mouseClick(unsaved->confirmButton, Qt::LeftButton);
        QVERIFY(!unsaved->isVisible());
        QFile saved(listFolder + QStringLiteral("/tevo1.tmp"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), "Ann,30\r\n" + TenLines("0,0").mid(5));
    }

    void theListsLiveBesideTheProgramOnlyWhenThatFolderCanBeWritten() {
        const QString userData = folder->filePath(QStringLiteral("user/data/pondwise"));
        const pondwise::LeaderboardFolders writable =
            pondwise::ChooseLeaderboardFolders(folder->path(), userData);
        QCOMPARE(writable.lists, folder->path());
        QCOMPARE(writable.former, QString());
        // Choosing the program's folder must not leave an unused user folder behind.
        QVERIFY(!QDir(userData).exists());

        // A path that runs through a plain file can be neither created nor written, whoever runs
        // the test. The choice then creates the user's folder with its missing parents and hands
        // back the program's folder as the former one.
        QFile blocker(folder->filePath(QStringLiteral("program")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString unwritable = folder->filePath(QStringLiteral("program/bin"));
        const pondwise::LeaderboardFolders moved =
            pondwise::ChooseLeaderboardFolders(unwritable, userData);
        QCOMPARE(moved.lists, userData);
        QCOMPARE(moved.former, unwritable);
        QVERIFY(QDir(userData).exists());
    }

    // Names come from files anyone can edit and from the name box: whatever they hold is shown
    // as it is. Read as markup, a picture tag would make the window load any file (a device
    // that never ends takes all memory).
    void namesThatLookLikeMarkupAreShownAsTheyAreAndLoadNothing() {
        const QString picture = folder->filePath(QStringLiteral("picture.png"));
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture));
        // The watch reports every opening of the picture. It is added after the picture is saved,
        // so the test's own writing does not count, and it does not block, so that reading it
        // without events returns -1 at once.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(picture).constData(),
                                    IN_OPEN | IN_ACCESS) >= 0);

        const QByteArray pictureTag = "<img src=" + QFile::encodeName(picture) + ">";
        writeList(2, "<b>Bold</b>,50\r\n" + pictureTag + ",40\r\nx&amp;y<br>z,30\r\n");
        form->ShowResult(2, 45);
        // 45 enters at index 1, so one of the four names comes through the name box and the other
        // three from the file.
        QTest::keyClicks(form->nameBox, QStringLiteral("<i>Ann</i>"));
        QTest::keyClick(form->nameBox, Qt::Key_Return);
        form->ShowResult(2, 1);
        // Grabbing paints the whole window into an image, so that anything the labels would load
        // while painting is loaded before the watch is read.
        form->grab();

        const QStringList names{QStringLiteral("<b>Bold</b>"), QStringLiteral("<i>Ann</i>"),
                                QString::fromUtf8(pictureTag), QStringLiteral("x&amp;y<br>z")};
        QCOMPARE(rowTexts(form->nameLabels).mid(0, 4), names);
        for (int i = 0; i < names.size(); ++i) {
            // Shown as text, a name needs the room of all its characters.
            const QLabel* row = form->nameLabels[i];
            const int literalWidth = QFontMetrics(row->font()).horizontalAdvance(names[i]);
            // The labels' text alone would not show markup at work, but the width does: as markup,
            // "<b>Bold</b>" needs room for only four letters. Two pixels of difference are
            // allowed.
            QVERIFY2(row->sizeHint().width() >= literalWidth - 2,
                     qPrintable(QStringLiteral("row %1 is shown as %2 pixels of markup, not %3 "
                                               "of text")
                                    .arg(i)
                                    .arg(row->sizeHint().width())
                                    .arg(literalWidth)));
        }
        char events[4096];
        // No event may be waiting, which means the picture was not opened while the names were
        // read, shown or painted.
        QCOMPARE(::read(watch, events, sizeof events), ssize_t{-1});
        ::close(watch);
    }

    // A list that is there but cannot be read (rights taken away) may hold a player's results:
    // it is shown as a fresh list, and neither the game's end nor a confirmed name writes it.
    void aListThatCannotBeReadIsShownFreshAndKept() {
        // File permissions do not bind root, so the check has to run as an ordinary user to mean
        // anything.
        if (!canRunAsOrdinaryUser()) {
            QSKIP("a check as an ordinary user needs the offscreen platform, which ctest uses");
        }
        writeList(2, DescendingList());
        QVERIFY(QFile::setPermissions(listFile(2), QFileDevice::Permissions()));
        QVERIFY(HandToOrdinaryUser(folder->path().toStdString()));

        // The check runs in a forked copy, where a failed QCOMPARE would not reach this process,
        // so it returns its failure as text, empty when all went well. It makes a window of its
        // own instead of using `form`.
        const OrdinaryUserRun run =
            RunAsOrdinaryUser(folder->path().toStdString(), [this]() -> std::string {
                auto unreadable = makeForm(folder->path());
                unreadable->ShowResult(2, 5);
                if (unreadable->nameLabels[0]->text() != QStringLiteral("0") ||
                    unreadable->List.NewPos != 0 ||
                    unreadable->titleLabel->text() != kCongratulation) {
                    return "not shown as a fresh list offering the first place";
                }
                QTest::keyClicks(unreadable->nameBox, QStringLiteral("Ann"));
                QTest::keyClick(unreadable->nameBox, Qt::Key_Return);
                if (!unreadable->isVisible() || unreadable->titleLabel->text() != kCannotSave) {
                    return "confirming the name did not say that it cannot be saved";
                }
                return {};
            });
        if (!run.ran) {
            QSKIP("running as root without the right to become an ordinary user, so file "
                  "rights cannot be tried");
        }
        QCOMPARE(QString::fromStdString(run.failure), QString());
        // The right to read must come back first, or listBytes would return "<missing>" for an
        // owner without it.
        QVERIFY(QFile::setPermissions(listFile(2), QFileDevice::ReadOwner));
        QCOMPARE(listBytes(2), DescendingList());
    }

    // Where the lists go to the user's data folder, those already beside the program are read
    // from there until their first rewrite, which goes to the user's data folder.
    void aListBesideTheProgramIsReadUntilTheUsersFolderHasOne() {
        const QString program = folder->filePath(QStringLiteral("program"));
        const QString userData = folder->filePath(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QDir().mkpath(userData));
        QFile besideProgram(program + QStringLiteral("/tevo1.tmp"));
        QVERIFY(besideProgram.open(QIODevice::WriteOnly));
        besideProgram.write(DescendingList());
        besideProgram.close();

        auto moved = makeForm(userData, program);
        // 90 ties with p1 at index 1 and ranks after it, which gives index 2 and shows that the
        // list beside the program was ranked against, not a fresh one.
        moved->ShowResult(1, 90);
        QCOMPARE(moved->nameLabels[0]->text(), QStringLiteral("p0"));
        QCOMPARE(moved->scoreLabels[9]->text(), QStringLiteral("10"));
        QCOMPARE(moved->List.NewPos, 2);
        QTest::keyClicks(moved->nameBox, QStringLiteral("Ann"));
        QTest::keyClick(moved->nameBox, Qt::Key_Return);
        QVERIFY(!moved->isVisible());

        // The save must go to the user's folder alone and leave the program's copy byte for byte
        // as it was.
        QVERIFY(besideProgram.open(QIODevice::ReadOnly));
        QCOMPARE(besideProgram.readAll(), DescendingList());
        QFile saved(userData + QStringLiteral("/tevo1.tmp"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().left(23), QByteArray("p0,100\r\np1,90\r\nAnn,90\r\n"));

        // From now on the list in the user's folder is the one.
        moved->ShowResult(1, 85);
        QCOMPARE(moved->nameLabels[2]->text(), QStringLiteral("Ann"));
        QCOMPARE(moved->List.NewPos, 3);
    }

    // The same with a program folder that really cannot be written, as a player meets it.
    void aReadOnlyProgramFolderKeepsItsListsInSight() {
        if (!canRunAsOrdinaryUser()) {
            QSKIP("a check as an ordinary user needs the offscreen platform, which ctest uses");
        }
        const QString program = folder->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        QFile besideProgram(program + QStringLiteral("/tevo1.tmp"));
        QVERIFY(besideProgram.open(QIODevice::WriteOnly));
        besideProgram.write(DescendingList());
        besideProgram.close();
        // Nobody keeps the right to write here, while others may still list and enter the folder,
        // so the ordinary user can read the list but not replace it.
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(HandToOrdinaryUser(folder->path().toStdString()));
        const QString userData = folder->filePath(QStringLiteral("user/data/pondwise"));

        const OrdinaryUserRun run =
            RunAsOrdinaryUser(folder->path().toStdString(), [&]() -> std::string {
                const pondwise::LeaderboardFolders chosen =
                    pondwise::ChooseLeaderboardFolders(program, userData);
                auto moved = makeForm(chosen.lists, chosen.former);
                moved->ShowResult(1, 90);
                if (moved->nameLabels[0]->text() != QStringLiteral("p0") ||
                    moved->List.NewPos != 2) {
                    return "the list beside the program was not shown and ranked against";
                }
                QTest::keyClicks(moved->nameBox, QStringLiteral("Ann"));
                QTest::keyClick(moved->nameBox, Qt::Key_Return);
                QFile saved(userData + QStringLiteral("/tevo1.tmp"));
                if (moved->isVisible() || !saved.open(QIODevice::ReadOnly) ||
                    !saved.readAll().startsWith("p0,100\r\np1,90\r\nAnn,90\r\n")) {
                    return "the new list was not saved in the user's folder";
                }
                return {};
            });
        // The owner's rights return before the skip and the comparisons below, which may leave the
        // test early: without the right to write, cleanup could not delete the file inside this
        // folder.
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
        if (!run.ran) {
            QSKIP("running as root without the right to become an ordinary user, so a folder "
                  "cannot be made read-only");
        }
        QCOMPARE(QString::fromStdString(run.failure), QString());
        QVERIFY(besideProgram.open(QIODevice::ReadOnly));
        QCOMPARE(besideProgram.readAll(), DescendingList());
    }

    // A game that ends while the window is still open from an earlier one: the window comes
    // forward with the name box ready, as at its first opening, though another window has
    // the keyboard meanwhile.
    void aSecondResultTakesTheKeyboardLikeAFirstOpening() {
        QWidget mainWindow;
        mainWindow.setWindowTitle(QStringLiteral("main"));
        mainWindow.show();
        writeList(2, DescendingList());
        // A 5 does not enter the list, so the name box is off at first. The later 95 must both
        // enable it and give it the keyboard.
        form->ShowResult(2, 5);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));

        mainWindow.activateWindow();
        // Windows become active some time after the request. Without this wait the leaderboard
        // might still be active from before, and the next wait would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        form->ShowResult(2, 95);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), form->nameBox);
        // The keys go to whichever widget has the application's focus, not straight to the name
        // box, so they land where a player's typing would.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zed"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(listBytes(2).left(16), QByteArray("p0,100\r\nZed,95\r\n"));
    }
};

// Makes the main function, with a QApplication for the widgets, and runs the test slots. The moc
// file is included below because a class with Q_OBJECT is declared in this source file and not in
// a header.
QTEST_MAIN(LeaderboardWindowTest)
#include "LeaderboardWindowTest.moc"
