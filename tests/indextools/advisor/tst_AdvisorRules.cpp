// The advisor's and the index manager's rules without a host: the selection list,
// the ids and commands sent, the labels, the statements and the texts, and the
// rich text the wizard's introduction is read from.

#include "indextools/advisor/AdvisorSelection.h"
#include "indextools/advisor/AdvisorTexts.h"
#include "indextools/advisor/ManagerTexts.h"
#include "indextools/create/RtfText.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// Renders the selection's pairs as "library/file" words joined by single spaces, in the order
// pairs() returns them, so each data row can state the whole expected list as one string.
QString shown(const AdvisorSelection &selection)
{
    QStringList parts;
    for (const AdvisorPair &pair : selection.pairs())
        parts << pair.library + u'/' + pair.file;
    return parts.join(QStringLiteral(" "));
}

// The fragments of the document whose format passes `test`, joined by "|".
QString fragments(const QTextDocument &document, bool (*test)(const QTextCharFormat &format))
{
    QStringList found;
    // Walks every block and every fragment in document order. A fragment is a run sharing one char
    // format, so "bold " and "both" come back as two pieces: "both" is italic as well.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (test(it.fragment().charFormat()))
                found << it.fragment().text();
        }
    }
    // Gives an empty string when no fragment passes, which is what rows with "" expect.
    return found.join(u'|');
}

} // namespace

// Each slot with a _data partner runs once per newRow, fetching the columns by the names they were
// added under.
class tst_AdvisorRules : public QObject
{
    Q_OBJECT

private slots:
    void selectionList_data();
    void selectionList();
    void hexIds_data();
    void hexIds();
    void commandAndLabels();
    void sessionNames();
    void thresholds_data();
    void thresholds();
    void savingsText_data();
    void savingsText();
    void dropIndexEnabled_data();
    void dropIndexEnabled();
    void rowsForTheCreateDialog();
    void dropAndDeleteStatements();
    void richText_data();
    void richText();
};

void tst_AdvisorRules::selectionList_data()
{
    QTest::addColumn<QStringList>("steps"); // "all LIB", "add LIB F1 F2", "remove 0 2", "reset"
    QTest::addColumn<QString>("expected");
    QTest::newRow("untouched") << QStringList() << "*ALL/*ALL";
    QTest::newRow("all files of a library") << QStringList{"all A"} << "A/*ALL";
    QTest::newRow("a file replaces the library's *ALL") << QStringList{"all A", "all B", "add A F1"} << "B/*ALL A/F1";
    // Adding F1 again moves it to the end instead of listing it twice, so F2 ends up first.
    QTest::newRow("the same file twice") << QStringList{"add A F1 F2", "add A F1"} << "A/F2 A/F1";
    QTest::newRow("any addition drops *ALL libraries") << QStringList{"add A F1"} << "A/F1";
    QTest::newRow("all files replaces the library's files") << QStringList{"add A F1", "add B F2", "all A"} << "B/F2 A/*ALL";
    // The two numbers are row indexes, not a range: removing rows 0 and 2 of F1 F2 F3 leaves F2.
    QTest::newRow("removing some") << QStringList{"add A F1 F2 F3", "remove 0 2"} << "A/F2";
    QTest::newRow("removing all resets") << QStringList{"add A F1 F2", "remove 1 0"} << "*ALL/*ALL";
    QTest::newRow("all libraries") << QStringList{"add A F1", "reset"} << "*ALL/*ALL";
}

void tst_AdvisorRules::selectionList()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    AdvisorSelection selection;
    for (const QString &step : steps) {
        // Steps are split on single spaces, so the names in these rows contain none.
        const QStringList words = step.split(u' ');
        if (words.first() == QLatin1String("all"))
            selection.addAllFiles(words.at(1));
        else if (words.first() == QLatin1String("add"))
            selection.addFiles(words.at(1), words.mid(2));
        else if (words.first() == QLatin1String("remove"))
            selection.remove({words.at(1).toInt(), words.value(2, words.at(1)).toInt()});
        else
            selection.reset();
    }
    QCOMPARE(shown(selection), expected);
}

void tst_AdvisorRules::hexIds_data()
{
    QTest::addColumn<bool>("allData");
    QTest::addColumn<QString>("dbid");
    QTest::addColumn<QString>("expected");
    // 26 is 1A in hex, padded to eight upper-case digits.
    QTest::newRow("profile 26") << false << "26" << "0000001A";
    // With all data the id is ignored and FFFFFFFF comes back, the same text hexId(-1) gives.
    QTest::newRow("all data") << true << "26" << "FFFFFFFF";
    // 3000000000 is too large for a signed 32-bit int but fits in 32 unsigned bits: B2D05E00.
    QTest::newRow("large id") << false << "3000000000" << "B2D05E00";
    // Text that is not a whole number gives an empty string, and so does a negative number in the
    // next row.
    QTest::newRow("no number") << false << "2x" << "";
    QTest::newRow("negative") << false << "-1" << "";
}

void tst_AdvisorRules::hexIds()
{
    QFETCH(bool, allData);
    QFETCH(QString, dbid);
    QFETCH(QString, expected);
    QCOMPARE(AdvisorTexts::profileHex(allData, dbid), expected);
}

void tst_AdvisorRules::commandAndLabels()
{
    // -1 prints as its 32-bit two's complement. 4660 is 0x1234, padded to eight digits.
    QCOMPARE(AdvisorTexts::hexId(-1), QStringLiteral("FFFFFFFF"));
    QCOMPARE(AdvisorTexts::hexId(4660), QStringLiteral("00001234"));
    // The command quotes library and file, adds the fixed '*ALL' '*EITHER' parameters, then passes
    // the profile and session ids as X'...' hex literals.
    QCOMPARE(AdvisorTexts::advisorCommand({"SAMPLE", "*ALL"}, "0000001A", "000003F2"),
             QStringLiteral("CALL YKADVIX PARM('SAMPLE' '*ALL' '*ALL' '*EITHER' X'0000001A' X'000003F2')"));
    QVERIFY(AdvisorTexts::validPair({"*ALL", "*ALL"}));
    QVERIFY(!AdvisorTexts::validPair({"SAM'PLE", "*ALL"}));
    QVERIFY(!AdvisorTexts::validPair({"SAMPLE", "ORDERS X"}));
    QCOMPARE(AdvisorTexts::progressText(0, 3), QStringLiteral("0 of 3"));
    QCOMPARE(AdvisorTexts::progressText(2, 3), QStringLiteral("2 of 3"));
    QCOMPARE(AdvisorTexts::fileSetText({"A", "*ALL"}), QStringLiteral("A/*ALL"));
    // The apostrophe is doubled inside the SQL literal, so the name cannot end the string early.
    QCOMPARE(AdvisorTexts::fileListSelect(QStringLiteral("O'BRIEN")),
             QStringLiteral("SELECT DBXFIL FROM QADBXREF WHERE DBXATR IN ('PF','TB') AND DBXLIB = 'O''BRIEN'"));
}

void tst_AdvisorRules::sessionNames()
{
    QCOMPARE(AdvisorTexts::sessionNameSelect(QStringLiteral("Bob's run")),
             QStringLiteral("SELECT * FROM YKADVIXNAM WHERE ADVNAM = 'Bob''s run'"));
    QCOMPARE(AdvisorTexts::sessionNameInsert(1002, QStringLiteral("Bob's run")),
             QStringLiteral("INSERT INTO YKADVIXNAM VALUES(1002,'Bob''s run')"));
    // For all data, the fixed "Analysis for all available data" text is used and the empty profile
    // name is not; otherwise the profile name comes before the date.
    QCOMPARE(AdvisorTexts::defaultSessionName(true, QString(), QStringLiteral("12/14/26")),
             QStringLiteral("Analysis for all available data - 12/14/26"));
    QCOMPARE(AdvisorTexts::defaultSessionName(false, QStringLiteral("NIGHT"), QStringLiteral("12/14/26")),
             QStringLiteral("NIGHT - 12/14/26"));
}

void tst_AdvisorRules::thresholds_data()
{
    QTest::addColumn<QStringList>("values"); // elapsed, builds, recommendations
    QTest::addColumn<QStringList>("expected");
    // The INSERT puts builds, recommendations and elapsed time in that order, then two -1 values.
    // The DELETE comes first, so the table ends with one row.
    QTest::newRow("defaults") << QStringList{"60", "2", "0"}
                              << QStringList{"DELETE FROM YKADVIXTHR", "INSERT INTO YKADVIXTHR VALUES(2,0,60,-1,-1)"};
    // Blanks around a value are trimmed before it is checked.
    QTest::newRow("blanks around") << QStringList{" 90 ", "3", " 1"}
                                   << QStringList{"DELETE FROM YKADVIXTHR", "INSERT INTO YKADVIXTHR VALUES(3,1,90,-1,-1)"};
    // A decimal, words, an empty value, SQL text or an out-of-range number each give an empty
    // list.
    QTest::newRow("decimal") << QStringList{"60.5", "2", "0"} << QStringList();
    QTest::newRow("text") << QStringList{"60", "two", "0"} << QStringList();
    QTest::newRow("empty") << QStringList{"60", "2", ""} << QStringList();
    QTest::newRow("sql") << QStringList{"60", "2", "0);DROP TABLE X"} << QStringList();
    QTest::newRow("too large") << QStringList{"99999999999", "2", "0"} << QStringList();
}

void tst_AdvisorRules::thresholds()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QString refusal;
    QCOMPARE(AdvisorTexts::thresholdStatements(values.at(0), values.at(1), values.at(2), &refusal), expected);
    // A refusal text is set exactly when no statements come back.
    QCOMPARE(refusal.isEmpty(), !expected.isEmpty());
}

void tst_AdvisorRules::savingsText_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("buildTime");
    QTest::addColumn<QString>("expected");
    // 45.5 seconds of time saved is shown as about 1 minute.
    QTest::newRow("under a minute") << "45.5" << "30" << "about 1 minute";
    // Time 10 with build time 600 gives the same text as 600 seconds of time alone in the next
    // row.
    QTest::newRow("build time larger") << "10" << "600" << "10 to 15 minutes";
    // 600 s is 10 minutes, shown as a five-minute span: 10 to 15.
    QTest::newRow("ten minutes") << "600" << "0" << "10 to 15 minutes";
    // 3599 s is 59 whole minutes, not rounded up to 60, so the text stays in minutes: 59 to 64.
    QTest::newRow("just under an hour") << "3599" << "0" << "59 to 64 minutes";
    // 7300 s is just over two hours, shown as a span one hour wide.
    QTest::newRow("hours") << "7300" << "0" << "2 to 3 hours";
}

void tst_AdvisorRules::savingsText()
{
    QFETCH(QString, time);
    QFETCH(QString, buildTime);
    QFETCH(QString, expected);
    // A value written with a point converts the same under a comma locale.
    const QLocale saved;
    // The German locale writes a comma as its decimal mark. "45.5" must still read as forty-five
    // and a half, so savingsText must not depend on the default locale.
    QLocale::setDefault(QLocale(QLocale::German));
    const QString text = ManagerTexts::savingsText(time, buildTime, QStringLiteral("7"));
    // The locale is restored before QCOMPARE, which returns on failure, so a failing row cannot
    // leave German for later tests.
    QLocale::setDefault(saved);
    QCOMPARE(text, QStringLiteral("Creating this index will save %1 and 7 temporary index builds.").arg(expected));
}

void tst_AdvisorRules::dropIndexEnabled_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enabled");
    // Drop is offered only for the statuses in the last two rows. "Dropped", "ERROR" and
    // "SCHEDULED" turn it off, with each status matched in the case it is given.
    QTest::newRow("dropped") << "Dropped" << false;
    QTest::newRow("error") << "ERROR" << false;
    QTest::newRow("scheduled") << "SCHEDULED" << false;
    QTest::newRow("unknown") << "UNKNOWN" << true;
    QTest::newRow("built") << "COMPLETE" << true;
}

void tst_AdvisorRules::dropIndexEnabled()
{
    QFETCH(QString, status);
    QFETCH(bool, enabled);
    QCOMPARE(ManagerTexts::dropIndexEnabled(status), enabled);
}

void tst_AdvisorRules::rowsForTheCreateDialog()
{
    // The caption is the index name. The sub-items are the create library, library/file joined,
    // library, file, type, keys and distinct keys, in that order.
    const IdxListRow advice = ManagerTexts::adviceRow({{"ADVCRTNAME", "ORDERIX001"}, {"ADVCRTLIB", "SAMPLE"},
                                                       {"ADVLIB", "SAMPLE"}, {"ADVPF", "ORDERS"}, {"ADVTYPE", "B"},
                                                       {"ADVKEYS", "CUSTNO ASC, ORDERDATE DESC"}, {"ADVDIST", "20000"}});
    QCOMPARE(advice.caption, QStringLiteral("ORDERIX001"));
    QCOMPARE(advice.subItems, QStringList({"SAMPLE", "SAMPLE/ORDERS", "SAMPLE", "ORDERS", "B",
                                           "CUSTNO ASC, ORDERDATE DESC", "20000"}));
    // No field supplies the seventh sub-item of a build row, which is always "0" here.
    const IdxListRow build = ManagerTexts::buildRow({{"IDXNAME", "X1"}, {"IDXLIB", "L1"}, {"IDXDESC", "d"},
                                                     {"IDXPFL", "L2"}, {"IDXPF", "F"}, {"IDXTYPE", "E"},
                                                     {"IDXKEYS", "A ASC"}});
    QCOMPARE(build.caption, QStringLiteral("X1"));
    QCOMPARE(build.subItems, QStringList({"L1", "d", "L2", "F", "E", "A ASC", "0"}));
}

void tst_AdvisorRules::dropAndDeleteStatements()
{
    QCOMPARE(ManagerTexts::dropIndex("SAMPLE", "ORDERIX001"), QStringLiteral("DROP INDEX SAMPLE/ORDERIX001"));
    // A name that holds a semicolon gives an empty statement rather than a drop.
    QCOMPARE(ManagerTexts::dropIndex("SAMPLE", "X;DROP"), QString());
    // The numeric id goes in unquoted. The names are quoted, with the apostrophe doubled.
    QCOMPARE(ManagerTexts::markDropped("1040", "IX1", "O'LIB"),
             QStringLiteral("UPDATE YKIXMIDX SET IDXSTS = 'Dropped' WHERE IDXID = 1040 AND IDXNAME = 'IX1' AND IDXLIB = 'O''LIB'"));
    QCOMPARE(ManagerTexts::deleteSession("7"), QStringList({"DELETE FROM YKADVIX WHERE ADVANID = 7",
                                                            "DELETE FROM YKADVIXNAM WHERE ADVANID = 7"}));
    // Deleting a category takes six statements. The first selects the category's build ids, and
    // the last removes the category row itself.
    const QStringList category = ManagerTexts::deleteCategory("12");
    QCOMPARE(category.size(), 6);
    QVERIFY(category.first().contains(QLatin1String("SELECT IDXID FROM YKIXMIDX WHERE CATID = 12")));
    QCOMPARE(category.last(), QStringLiteral("DELETE FROM YKIXMCAT WHERE CATID = 12"));
    // isId accepts a signed whole number such as -1 and refuses text with blanks and operators.
    QVERIFY(ManagerTexts::isId("-1"));
    QVERIFY(!ManagerTexts::isId("1 OR 1=1"));
}

void tst_AdvisorRules::richText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<QString>("italic");
    // \par becomes U+2029 and \line becomes U+2028 in raw text, and \tab becomes a tab. The CR LF
    // after \par adds nothing.
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1\\ansi One\\par\r\nTwo\\line Three\\tab 4}") << true
                                << "One\u2029Two\u2028Three\t4" << "" << "";
    // A group's format ends at its closing brace. Bold covers "bold " and "both", and italic
    // covers "both" and then "on" until \i0. The first blank after a control word only ends the
    // word.
    QTest::newRow("groups keep their format") << QByteArray("{\\rtf1 a {\\b bold {\\i both}} \\i on\\i0  off\\plain}")
                                              << true << "a bold both on off" << "bold |both" << "both|on";
    QTest::newRow("escapes") << QByteArray("{\\rtf1 \\{x\\} \\\\ caf\\'e9 \\'93q\\'94 a\\~b}") << true
                             << "{x} \\ caf\u00e9 \u201cq\u201d a\u00a0b" << "" << "";
    QTest::newRow("unicode and its stand-in") << QByteArray("{\\rtf1 A\\u8212?B\\uc2\\u-4064\\'81\\'82C}") << true
                                              << "A\u2014B\uf020C" << "" << "";
    // The font table, colour table, \* destinations and the info group add no text, so only "Text"
    // remains.
    QTest::newRow("tables and information skipped")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\*\\generator W;}{\\info{\\title T}}\\f0 Text}")
        << true << "Text" << "" << "";
    // Input without an RTF header makes read() return false.
    QTest::newRow("no rich text") << QByteArray("<p>Hello</p>") << false << "" << "" << "";
}

void tst_AdvisorRules::richText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, read);
    QFETCH(QString, text);
    QFETCH(QString, bold);
    QFETCH(QString, italic);
    QTextDocument document;
    // The document is filled first, so each row checks that read() replaces its content, including
    // the failing row, which expects empty text.
    document.setPlainText(QStringLiteral("before"));
    QCOMPARE(RtfText::read(rtf, document), read);
    // toRawText keeps the U+2029/U+2028 separators, which toPlainText would turn into newlines.
    QCOMPARE(document.toRawText(), text);
    QCOMPARE(fragments(document, [](const QTextCharFormat &f) { return f.fontWeight() == QFont::Bold; }), bold);
    QCOMPARE(fragments(document, [](const QTextCharFormat &f) { return f.fontItalic(); }), italic);
}

QTEST_MAIN(tst_AdvisorRules)
#include "tst_AdvisorRules.moc"
