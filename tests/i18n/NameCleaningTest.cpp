// Names as the windows show them: every script and emoji kept, nothing that breaks the line or
// turns it around, and a child's name no longer than twenty characters as a reader counts them.
#include "NameCleaning.h"

#include <QtTest>

using pondwise::CleanName;
using pondwise::WithoutControlCharacters;

namespace {

// The limit handed to CleanName, counted in characters as read and not in UTF-16 units.
constexpr qsizetype kLongest = 20;

// Repeats a whole string, because an emoji such as the frog takes two UTF-16 units and cannot be
// given to QString's fill constructor as one QChar. Zero times gives an empty string.
QString Repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const QString kFrog = QStringLiteral("🐸");
const QString kBlossom = QStringLiteral("🌸");
// Man, zero-width joiner, woman, zero-width joiner, girl: one emoji of five code points.
const QString kFamily = QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
// Added to Unicode in 2022: a character the tables of an older Qt may not know yet.
const QString kShakingFace = QString::fromUtf16(u"\U0001FAE8");

} // namespace

// Qt Test runs a slot once for each row that the function of the same name ending in _data adds.
// The two pairs set the strict cleaning, which joins blanks and cuts, against the mild one, which
// only drops characters.
class NameCleaningTest : public QObject {
    Q_OBJECT

  private slots:
    void aChildsNameKeepsWhatIsPrintedAndNothingElse_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");

        QTest::newRow("emoji after a name") << "Mia " + kBlossom << "Mia " + kBlossom;
        QTest::newRow("emoji alone") << kFrog + kBlossom << kFrog + kBlossom;
        QTest::newRow("emoji joined into one") << kFamily << kFamily;
        // Two regional indicator letters make one flag, and both must come through.
        QTest::newRow("flag") << QString::fromUtf16(u"\U0001F1E8\U0001F1F3")
                              << QString::fromUtf16(u"\U0001F1E8\U0001F1F3");
        QTest::newRow("newer emoji") << "Lu" + kShakingFace << "Lu" + kShakingFace;
        QTest::newRow("Chinese, emoji and Latin")
            << QStringLiteral("安安🐼Ann") << QStringLiteral("安安🐼Ann");
        QTest::newRow("right-to-left letters") << QStringLiteral("שלום") << QStringLiteral("שלום");
        // The outer blanks go and the tab between the words becomes a blank, while the tags stay
        // as typed.
        QTest::newRow("markup is text")
            << QStringLiteral(" <b>Ann</b> &\tCo ") << QStringLiteral("<b>Ann</b> & Co");
        // The four controls in a row leave a single blank between the words.
        QTest::newRow("control characters")
            << QString::fromUtf16(u"Ann\u0001\u001F\u007F\u0085Lee") << QStringLiteral("Ann Lee");
        QTest::newRow("line breaks")
            << QString::fromUtf16(u" Ann\r\n\u2028Lee\u2029\u000B ") << QStringLiteral("Ann Lee");
        QTest::newRow("right-to-left override")
            << QString::fromUtf16(u"\u202Eevil.exe") << QStringLiteral("evil.exe");
        // Unlike line breaks, direction controls leave no blank behind: the letters close up.
        QTest::newRow("every direction control")
            << QString::fromUtf16(u"a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i\u200E"
                                  u"j\u200Fk\u061Cl")
            << QStringLiteral("abcdefghijkl");
        QTest::newRow("ten thousand characters")
            << QString(10000, u'x') << QString(static_cast<int>(kLongest), u'x');
        // Twenty frogs are 40 UTF-16 units; a limit counted in units would stop after ten.
        QTest::newRow("twenty emoji out of twenty-five")
            << Repeated(kFrog, 25) << Repeated(kFrog, static_cast<int>(kLongest));
        // The result is 21 units long. A cut at 20 units would split the frog's surrogate pair.
        QTest::newRow("an emoji as the twentieth character")
            << QString(19, u'a') + kFrog + "b" << QString(19, u'a') + kFrog;
        // The first twenty characters end in the blank, which is then trimmed, so 19 remain.
        QTest::newRow("the cut just after a blank")
            << QString(19, u'a') + " bc" << QString(19, u'a');
        // The ten controls must go before the count: 15 letters leave room for five more, "bcdef".
        // Counted first, they would use up that room.
        QTest::newRow("long once the controls count")
            << QString(15, u'a') + QString(10, u'\u202E') + "bcdefgh"
            << QString(15, u'a') + "bcdef";
        QTest::newRow("nothing but controls")
            << QString::fromUtf16(u"\u0001\u202E\n\t \u2028") << QString();
        QTest::newRow("nothing") << QString() << QString();
    }
    void aChildsNameKeepsWhatIsPrintedAndNothingElse() {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanName(typed, kLongest), cleaned);
    }

    // The leaderboard writes a name as typed: only what would break or turn its line goes,
    // blanks stay where they are and no length is too long.
    void aListNameLosesOnlyItsControls_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        // No blank takes the place of the line break, where CleanName would leave one.
        QTest::newRow("a line break") << QStringLiteral("Mia\nLi") << QStringLiteral("MiaLi");
        QTest::newRow("blanks stay")
            << QStringLiteral(" Ann  Lee ") << QStringLiteral(" Ann  Lee ");
        // The tab is dropped and not turned into a blank, again unlike CleanName.
        QTest::newRow("tab and carriage return")
            << QStringLiteral("\tAnn\r") << QStringLiteral("Ann");
        QTest::newRow("right-to-left override")
            << QString::fromUtf16(u"\u202Eevil.exe\u202C") << QStringLiteral("evil.exe");
        QTest::newRow("line and paragraph separators")
            << QString::fromUtf16(u"a\u2028b\u2029c\u0085d") << QStringLiteral("abcd");
        QTest::newRow("Chinese and emoji") << QStringLiteral("张三🌸") << QStringLiteral("张三🌸");
        // The joiner U+200D must stay although its neighbours U+200E and U+200F are dropped;
        // without it the family falls apart into three emoji.
        QTest::newRow("emoji joined into one") << kFamily << kFamily;
        QTest::newRow("ten thousand characters") << QString(10000, u'x') << QString(10000, u'x');
        QTest::newRow("nothing but controls")
            << QString::fromUtf16(u"\u0001\u007F\u2066\u200F") << QString();
    }
    void aListNameLosesOnlyItsControls() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(WithoutControlCharacters(typed), shown);
    }
};

// Strings need no application object, so none is made. The .moc include after it is required
// because a Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(NameCleaningTest)
#include "NameCleaningTest.moc"
