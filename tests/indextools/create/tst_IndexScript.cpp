/*
 * Unit tests for the helpers behind index creation. `IndexScript` cuts text into pieces of at most
 * 79 characters, builds CREATE statements and composes a whole script with headings, optional
 * drops and comments. `IndexKeys` parses and rebuilds key lists, `IndexDefinitionCheck` rejects
 * bad definitions, and `IndexSchedule` forms call commands and schedule-table inserts. Most cases
 * are data driven through the `_data` functions and share the `row()` definition.
 */
#include "indextools/create/IndexDefinitionCheck.h"
#include "indextools/create/IndexKeys.h"
#include "indextools/create/IndexSchedule.h"
#include "indextools/create/IndexScript.h"

#include <QtTest>

namespace {

// Builds a definition named ORDIX1 on SAMPLE/ORDERS. Its sub-items are, in order, library,
// description, file library, file, type code, key list and "0".
IdxListRow row(const QString &type, const QString &keys = QStringLiteral("CUSTNO ASC, ORDDATE DESC"),
               const QString &description = QStringLiteral("Orders by customer"))
{
    return {QStringLiteral("ORDIX1"),
            {QStringLiteral("SAMPLE"), description, QStringLiteral("SAMPLE"), QStringLiteral("ORDERS"), type, keys,
             QStringLiteral("0")}};
}

} // namespace

// Registers `IdxListRow` so it can be a QTest data column in `definitionCheck_data`.
Q_DECLARE_METATYPE(IdxListRow)

class tst_IndexScript : public QObject
{
    Q_OBJECT

private slots:
    void get80_data();
    void get80();
    void longKeyListSplitsIntoShortLines();
    void genSql_data();
    void genSql();
    void scriptOfOneIndex();
    void longCategoryHeadingFitsARecord();
    void keyListParse_data();
    void keyListParse();
    void keyListRebuild();
    void definitionCheck_data();
    void definitionCheck();
    void scheduleEntries();
};

void tst_IndexScript::get80_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    // Ten copies of "FIELD00 ASC" joined by ", " make 128 characters. Six 13-character "FIELD00
    // ASC, " chunks end at character 78 with a blank, so within the first 79 characters the last
    // separator falls at 78 and the cut is made there.
    const QString fields = QStringList(10, QStringLiteral("FIELD00 ASC")).join(QStringLiteral(", "));
    QTest::newRow("short text whole") << QStringLiteral("A ASC, B DESC") << QStringList{QStringLiteral("A ASC, B DESC")};
    QTest::newRow("empty text") << QString() << QStringList{};
    QTest::newRow("exactly 79") << QString(79, u'X') << QStringList{QString(79, u'X')};
    QTest::newRow("cut after the last comma or blank")
        << fields << QStringList{fields.left(78), fields.mid(78)};
    QTest::newRow("no blank or comma: cut at 79")
        << QString(100, u'X') << QStringList{QString(79, u'X'), QString(21, u'X')};
}

void tst_IndexScript::get80()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QStringList result;
    // `position` starts at 1 and is moved on by `Get80` on each call. The loop ends at the first
    // empty piece.
    int position = 1;
    for (QString piece = IndexScript::Get80(text, position); !piece.isEmpty(); piece = IndexScript::Get80(text, position))
        result << piece;
    QCOMPARE(result, pieces);
    // Joining the pieces must rebuild the text, so no character is dropped or repeated at a cut.
    QCOMPARE(result.join(QString()), text);
}

void tst_IndexScript::longKeyListSplitsIntoShortLines()
{
    QString keys;
    // Each "FIELDnnn DESC, " entry is 15 characters long, so 14 entries make 210 characters.
    // Trimming and chopping then remove the trailing blank and comma.
    for (int i = 0; keys.size() < 200; ++i)
        keys += QStringLiteral("FIELD%1 DESC, ").arg(i, 3, 10, QLatin1Char('0'));
    keys = keys.trimmed();
    keys.chop(1);
    int position = 1;
    QStringList lines;
    for (QString piece = IndexScript::Get80(keys, position); !piece.isEmpty(); piece = IndexScript::Get80(keys, position))
        lines << piece;
    // 208 characters cannot fit in two pieces of 79, so at least three lines are expected.
    QVERIFY(lines.size() >= 3);
    // Only the last line may end elsewhere. Every earlier line is at most 79 characters long and
    // ends on a blank or comma.
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        QVERIFY(line.size() <= 79);
        QVERIFY(line.endsWith(u' ') || line.endsWith(u','));
    }
}

void tst_IndexScript::genSql_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sql");
    const QString rest = QStringLiteral("SAMPLE/ORDIX1 ON SAMPLE/ORDERS(CUSTNO ASC, ORDDATE DESC)");
    QTest::newRow("encoded vector") << "E" << QStringLiteral("CREATE ENCODED VECTOR INDEX ") + rest;
    QTest::newRow("unique") << "U" << QStringLiteral("CREATE UNIQUE INDEX ") + rest;
    QTest::newRow("unique where not null") << "N" << QStringLiteral("CREATE UNIQUE WHERE NOT NULL INDEX ") + rest;
    QTest::newRow("radix") << "B" << QStringLiteral("CREATE INDEX ") + rest;
    QTest::newRow("unknown code is radix") << "X" << QStringLiteral("CREATE INDEX ") + rest;
}

void tst_IndexScript::genSql()
{
    QFETCH(QString, type);
    QFETCH(QString, sql);
    // The caption and library are padded with blanks, and the expected SQL holds none, so `GenSql`
    // must trim both. An unknown type code "X" gives a plain CREATE INDEX.
    IdxListRow padded = row(type);
    padded.caption = QStringLiteral(" ORDIX1 ");
    padded.subItems[IndexScript::FileLibrary] = QStringLiteral("SAMPLE  ");
    QCOMPARE(IndexScript::GenSql(padded), sql);
}

void tst_IndexScript::scriptOfOneIndex()
{
    const QString close25 = QString(25, u' ') + QStringLiteral("*/");
    const QStringList expected{
        QStringLiteral("/*  Nightly builds") + close25,
        QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
        QStringLiteral("/* Index : ORDIX1") + close25,
        QStringLiteral("/* Physical file : SAMPLE/ORDERS ") + close25,
        QStringLiteral("/* Index type : U ") + close25,
        QStringLiteral(" "), QStringLiteral(" "),
        QStringLiteral("DROP INDEX SAMPLE/ORDIX1;"),
        QStringLiteral(" "),
        QStringLiteral("CREATE UNIQUE INDEX "),
        QStringLiteral("SAMPLE/ORDIX1 ON SAMPLE/ORDERS("),
        QStringLiteral("CUSTNO ASC, ORDDATE DESC"),
        QStringLiteral(");"),
        QStringLiteral(" "),
        QStringLiteral("COMMENT ON INDEX "),
        QStringLiteral("SAMPLE/ORDIX1"),
        QStringLiteral("IS "),
        QStringLiteral("'O''Neil''s orders';"),
    };
    // The apostrophes in the description come back doubled inside the quoted COMMENT literal.
    const QList<IdxListRow> rows{row(QStringLiteral("U"), QStringLiteral("CUSTNO ASC, ORDDATE DESC"),
                                     QStringLiteral("O'Neil's orders"))};
    QCOMPARE(IndexScript::lines(QStringLiteral("Nightly builds"), rows, true), expected);
    QStringList withoutDrops = expected;
    // Indexes 9 to 11 are the blank, the DROP INDEX line and the blank that only appear when drops
    // are asked for.
    withoutDrops.remove(9, 3);
    QCOMPARE(IndexScript::lines(QStringLiteral("Nightly builds"), rows, false), withoutDrops);
}

void tst_IndexScript::longCategoryHeadingFitsARecord()
{
    // A 130-character category is cut so that the heading is exactly one record long and still
    // keeps its opening and closing comment marks.
    const QString heading = IndexScript::lines(QString(130, u'C'), {}, false).first();
    QCOMPARE(heading.size(), IndexScript::recordLength);
    QVERIFY(heading.startsWith(QStringLiteral("/*  CCC")));
    QVERIFY(heading.endsWith(QStringLiteral(" */")));
}

void tst_IndexScript::keyListParse_data()
{
    QTest::addColumn<QString>("keyList");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("orders");
    QTest::newRow("orders") << "A ASC, B DESC" << QStringList{"A", "B"} << QStringList{"Asc", "Desc"};
    // "DESCEND" and "ASCEND" are read as their short forms, and any amount of blanks or a bare
    // comma separates entries.
    QTest::newRow("long words") << "A  DESCEND,B ASCEND" << QStringList{"A", "B"} << QStringList{"Desc", "Asc"};
    QTest::newRow("no order is ascending") << "A" << QStringList{"A"} << QStringList{"Asc"};
    // An unknown order word gives an empty order, not a default.
    QTest::newRow("unknown word shows no order") << "A UP" << QStringList{"A"} << QStringList{""};
    // Parsing stops at the empty element, so "B" is never reached.
    QTest::newRow("stops at an empty element") << "A ASC, , B ASC" << QStringList{"A"} << QStringList{"Asc"};
}

void tst_IndexScript::keyListParse()
{
    QFETCH(QString, keyList);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, orders);
    QStringList parsedFields;
    QStringList parsedOrders;
    for (const IndexKeys::Key &key : IndexKeys::parse(keyList)) {
        parsedFields << key.field;
        parsedOrders << key.order;
    }
    QCOMPARE(parsedFields, fields);
    QCOMPARE(parsedOrders, orders);
}

void tst_IndexScript::keyListRebuild()
{
    // Rebuilding normalises the long order words and the spacing into "FIELD ORDER" entries joined
    // by ", ".
    QCOMPARE(IndexKeys::build(IndexKeys::parse(QStringLiteral("CUSTNO ASCEND,ORDDATE   DESC"))),
             QStringLiteral("CUSTNO ASC, ORDDATE DESC"));
}

void tst_IndexScript::definitionCheck_data()
{
    QTest::addColumn<IdxListRow>("definition");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("valid") << row(QStringLiteral("B")) << true;
    QTest::newRow("key without order") << row(QStringLiteral("B"), QStringLiteral("CUSTNO")) << true;
    // Rejection cases: a key list carrying another statement, an empty key list, the 12-character
    // name IXORDERLINES and a quote in the file library.
    QTest::newRow("statement in the key list")
        << row(QStringLiteral("B"), QStringLiteral("CUSTNO); DROP TABLE ORDERS; --")) << false;
    QTest::newRow("no keys") << row(QStringLiteral("B"), QString()) << false;
    IdxListRow longName = row(QStringLiteral("B"));
    longName.caption = QStringLiteral("IXORDERLINES");
    QTest::newRow("name too long") << longName << false;
    IdxListRow quoted = row(QStringLiteral("B"));
    quoted.subItems[IndexScript::FileLibrary] = QStringLiteral("SAM'PLE");
    QTest::newRow("quote in a library") << quoted << false;
}

void tst_IndexScript::definitionCheck()
{
    QFETCH(IdxListRow, definition);
    QFETCH(bool, accepted);
    QCOMPARE(IndexDefinitionCheck::problem(definition).isEmpty(), accepted);
}

void tst_IndexScript::scheduleEntries()
{
    const IndexSchedule::Job job{QStringLiteral("CRTIDX"), QStringLiteral("QBATCH"), QStringLiteral("QGPL")};
    // The command with a program library wraps the number in doubled quotes, while the interactive
    // one uses single quotes.
    const QString command = IndexSchedule::scheduledCommand(QStringLiteral("YKPGM"), 42, false);
    QCOMPARE(command, QStringLiteral("CALL PGM(YKPGM/YKCRTIDX) PARM(''42'' *NO)"));
    QCOMPARE(IndexSchedule::interactiveCommand(42, true), QStringLiteral("CALL PGM(YKCRTIDX) PARM('42' *YES)"));
    // Embedding the command in an SQL string literal doubles its quotes again, giving four quotes
    // around the number.
    QCOMPARE(IndexSchedule::batchEntry(42, job, command),
             QStringLiteral("INSERT INTO YKSCD VALUES(42, 'IDXCRT', 'CRTIDX', '*ONCE', '', '*CURRENT', '*CURRENT', '', "
                            "'QBATCH', 'QGPL', '*JOBD', '', '*CURRENT', '*NONE','CALL PGM(YKPGM/YKCRTIDX) "
                            "PARM(''''42'''' *NO)', '')"));
    // The date is written as month, day and two-digit year, and the time with seconds, each inside
    // doubled quotes.
    QCOMPARE(IndexSchedule::onceEntry(42, job, QDate(2027, 1, 2), QTime(23, 50), command),
             QStringLiteral("INSERT INTO YKSCD VALUES(42, 'IDXCRT', 'CRTIDX', '*ONCE', '', '''01/02/27''', "
                            "'''23:50:00''', '', 'QBATCH', 'QGPL', '*JOBD', '', '*CURRENT', '*NONE','CALL "
                            "PGM(YKPGM/YKCRTIDX) PARM(''''42'''' *NO)', '')"));
    // `buildCommand` passes its two numbers unquoted.
    QCOMPARE(IndexSchedule::buildEntry(7, job, QDate(2027, 1, 2), QTime(23, 0), QStringLiteral("ORDERS"),
                                       QStringLiteral("SAMPLE"), IndexSchedule::buildCommand(QStringLiteral("YKPGM"), 6, 7)),
             QStringLiteral("INSERT INTO YKSCD VALUES(7, 'IDXBUILD', 'CRTIDX', '*ONCE', '*NONE', '''01/02/27''', "
                            "'''23:00:00''', '', 'QBATCH', 'QGPL', '*JOBD', '', '*CURRENT', 'Create index for file "
                            "ORDERS in library SAMPLE','CALL PGM(YKPGM/YKCRTIDX) PARM(6 7)', '*NONE')"));
}

// No application object is created, because none of these helpers needs widgets or an event loop.
QTEST_APPLESS_MAIN(tst_IndexScript)
#include "tst_IndexScript.moc"
