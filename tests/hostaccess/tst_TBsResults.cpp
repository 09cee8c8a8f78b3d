/*
 * Tests TBsResults, which runs a host program or SQL statement over a connected TBsComm, fills
 * ColList with columns and its row store with trimmed field text, and then maps, sorts and saves
 * layouts. Most tests call Refresh against the ActiveHost simulator, using programs registered per
 * test that describe fields, send records and raise server messages. Other tests fill rows
 * straight through appendRows so that sorting and lookup run without a host. m_results is replaced
 * by each test, while the ITEMS table and the layout folder are set up once in initTestCase.
 */
#include "hostaccess/HostText.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Left unqualified, unlike the select in selectFillsColumnsAndTrimmedRows.
const QString itemsSelect = QStringLiteral("SELECT NAME, QTY, NOTE FROM ITEMS ORDER BY QTY");

// Names in ColList order, which layouts and MoveColumn can change, unlike the data positions.
QStringList columnNames(const TBsResults &results)
{
    QStringList names;
    for (const auto &column : results.ColList)
        names.append(column->Name);
    return names;
}

// Rows keep their own field count, so a row from a later description can be wider than earlier
// ones.
QList<QStringList> allRows(const TBsResults &results)
{
    QList<QStringList> rows;
    for (int i = 0; i < results.rowCount(); ++i)
        rows.append(results.RowList().row(i).Fields());
    return rows;
}

// Rows of an id and a sort value, stored as the worker stores them.
void fillRows(TBsResults &results, const QStringList &values)
{
    // Field 0 holds a 1-based id and field 1 the value, so sort tests point the column at position
    // 1 and read the order back from field 0. toLatin1 stores each character as one byte, so é
    // becomes the single byte 0xE9.
    RowStore rows;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        const QByteArray value = values.at(i).toLatin1();
        const QByteArrayView fields[] = {id, value};
        rows.appendRow(fields, 2);
    }
    results.appendRows(std::move(rows));
}

} // namespace

class tst_TBsResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void selectFillsColumnsAndTrimmedRows();
    void sqlProgramChosen_data();
    void sqlProgramChosen();
    void layoutShapesColumnsAndSurvivesRefresh();
    void serverMessageInTheMiddleOfRows();
    void unsupportedFieldEndsTheCallWithOneReport();
    void sort_data();
    void sort();
    void sortsAgainAfterTheRowsChange();
    void unknownColumnIsReported();
    void valueMappings_data();
    void valueMappings();
    void sameNamedFieldsFillColumnsOfTheirOwn();
    void laterDescriptionCarriesOnlyItsFields();

private:
    TBsResults *refreshProgram(const QString &program, HandlerFunction handler);

    TBsResults *newSelect(const QString &sql);

    ActiveHost m_host;
    QTemporaryDir m_dir;
    // Replaced by each test that needs a host connection, which frees the previous results.
    std::unique_ptr<TBsResults> m_results;
};

void tst_TBsResults::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    QVERIFY(m_host.connection() && m_host.connection()->Connected());
    // NAME gets leading blanks and NOTE trailing blanks, so the fetched rows show trimming: '
    // pen' comes back as "pen" and 'blue  ' as "blue".
    const QString lib = HostSimulator::sampleLibrary();
    QVERIFY(m_host.host().query(lib, QStringLiteral("CREATE TABLE ITEMS (NAME CHAR(10), "
                                                    "QTY INTEGER, NOTE VARCHAR(20))")).ok);
    QVERIFY(m_host.host().query(lib, QStringLiteral("INSERT INTO ITEMS VALUES "
                                                    "('  pen', 3, 'blue  '), ('ink', 10, '')")).ok);
    Registry key;
    // Points DLOPATH at the temporary folder with a trailing separator, so SetDlo given a bare
    // file name finds ITEMS.DLO there.
    QVERIFY(key.openKey(QStringLiteral("\\SOFTWARE\\Quillantrex\\Corvellinthra"), true));
    QVERIFY(key.writeString(QStringLiteral("DLOPATH"), m_dir.path() + QLatin1Char('/')));
}

void tst_TBsResults::init()
{
    // Clearing the log lets constLast and programsCalled see only this test's calls.
    m_host.clearLog();
}

TBsResults *tst_TBsResults::newSelect(const QString &sql)
{
    m_results = std::make_unique<TBsResults>();
    m_results->BsComm = m_host.connection();
    // SqlPath sends SqlStmt through an SQL program instead of running PgmName with Parms.
    m_results->SqlPath = true;
    m_results->SqlStmt = sql;
    return m_results.get();
}

void tst_TBsResults::selectFillsColumnsAndTrimmedRows()
{
    TBsResults *results = newSelect(QStringLiteral("SELECT NAME, QTY, NOTE FROM SAMPLE.ITEMS "
                                                   "ORDER BY QTY"));
    // Sent as ROWLIMIT; left unset it goes out as 0, as sqlProgramChosen checks.
    results->RowLimit = 100;
    results->Refresh();
    QVERIFY(!results->callFailed());

    QCOMPARE(columnNames(*results), (QStringList{"NAME", "QTY", "NOTE"}));
    for (int i = 0; i < 3; ++i) {
        const TBsColumn &column = *results->ColList[size_t(i)];
        // Without a layout, each column's description is its name, its width is 64, it is hidden
        // and its data position is its place in the statement.
        QCOMPARE(column.Desc, column.Name);
        QCOMPARE(column.DspWidth, 64);
        QVERIFY(!column.Visible);
        QCOMPARE(column.DataPos, i);
        QVERIFY(column.NativeType != 0);
    }
    QCOMPARE(allRows(*results), (QList<QStringList>{{"pen", "3", "blue"}, {"ink", "10", ""}}));
    // The column name is trimmed before lookup, so " NOTE " finds NOTE; row 0 is pen because the
    // select orders by QTY.
    QCOMPARE(results->GetValue(QStringLiteral(" NOTE "), 0), QStringLiteral("blue"));

    const ReceivedCall call = m_host.host().calls().constLast();
    QCOMPARE(call.program, QStringLiteral("YKSQLSEL"));
    // Parameters go in this order, and SQLLEN is the statement's character count.
    QCOMPARE(call.parameterNames, (QStringList{"SQLLEN", "SQLSTMT", "ROWLIMIT"}));
    QCOMPARE(call.parameters.value("SQLLEN"), QString::number(results->SqlStmt.size()));
    QCOMPARE(call.parameters.value("ROWLIMIT"), QStringLiteral("100"));
}

void tst_TBsResults::sqlProgramChosen_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("adopt");
    QTest::addColumn<bool>("sqlNaming");
    QTest::addColumn<QString>("program");
    const QString select = QStringLiteral("SELECT NAME FROM ITEMS");
    // A statement starting with CALL in capitals goes to YKSQLEXEC. Lowercase "call" is treated as
    // a select, and selects pick by authority and naming: adopted gives YKSQLSEL, with a 2 added
    // for SQL naming, while own authority adds N before that.
    QTest::newRow("CALL in capitals") << QStringLiteral("CALL NOPROC()") << false << true
                                      << QStringLiteral("YKSQLEXEC");
    QTest::newRow("call in small letters") << QStringLiteral("call NOPROC()") << true << false
                                           << QStringLiteral("YKSQLSEL");
    QTest::newRow("adopted, system naming") << select << true << false << "YKSQLSEL";
    QTest::newRow("adopted, SQL naming") << select << true << true << "YKSQLSEL2";
    QTest::newRow("own authority, system naming") << select << false << false << "YKSQLSELN";
    QTest::newRow("own authority, SQL naming") << select << false << true << "YKSQLSELN2";
}

void tst_TBsResults::sqlProgramChosen()
{
    QFETCH(QString, sql);
    QFETCH(bool, adopt);
    QFETCH(bool, sqlNaming);
    QFETCH(QString, program);
    // Keeps any box the call raises from blocking the test.
    ModalRecorder boxes;
    TBsResults *results = newSelect(sql);
    results->AdoptAuthority = adopt;
    results->SqlNaming = sqlNaming;
    results->Refresh();

    QCOMPARE(m_host.programsCalled(), QStringList{program});
    const ReceivedCall call = m_host.host().calls().constLast();
    QCOMPARE(call.library, QStringLiteral("*LIBL"));
    QCOMPARE(call.parameters.value("SQLSTMT"), sql);
    QCOMPARE(call.parameters.value("ROWLIMIT"), QStringLiteral("0"));
    // Refresh records the program it chose in PgmName.
    QCOMPARE(results->PgmName, program);
}

void tst_TBsResults::layoutShapesColumnsAndSurvivesRefresh()
{
    QFile file(m_dir.filePath(QStringLiteral("ITEMS.DLO")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The layout gives QTY a description, width 30, visibility and a mapping of 3 to three, and
    // adds ONLYLAYOUT, which the statement never returns.
    file.write("[QUERY]\r\nTITLE=Items\r\nSQL=" + itemsSelect.toLatin1()
               + "\r\n[COLUMNS]\r\nNAME=QTY\r\nDESC=Quantity\r\nWIDTH=30\r\nVISIBLE=TRUE\r\n"
                 "VALUE=3\r\nREPLACE=three\r\nNAME=ONLYLAYOUT\r\nDESC=Nowhere\r\n");
    file.close();

    m_results = std::make_unique<TBsResults>();
    TBsResults &results = *m_results;
    results.BsComm = m_host.connection();
    // Loading the layout takes its SQL as the statement, which turns SqlPath on.
    QVERIFY(results.SetDlo(QStringLiteral("ITEMS.DLO")));
    QVERIFY(results.SqlPath);
    results.Refresh();

    // Layout columns come first in file order, then the statement's remaining columns in statement
    // order.
    QCOMPARE(columnNames(results), (QStringList{"QTY", "ONLYLAYOUT", "NAME", "NOTE"}));
    const TBsColumn &quantity = *results.FindColumn(QStringLiteral("QTY"));
    QCOMPARE(quantity.Desc, QStringLiteral("Quantity"));
    QCOMPARE(quantity.DspWidth, 30);
    QVERIFY(quantity.Visible);
    // The data position stays QTY's place in the statement, whatever its place in ColList.
    QCOMPARE(quantity.DataPos, 1);
    QCOMPARE(quantity.GetMap(results.GetValue(QStringLiteral("QTY"), 0)), QStringLiteral("three"));
    // ONLYLAYOUT exists as a column but has no data field, so it reads as empty rather than as an
    // unknown column.
    QCOMPARE(results.GetValue(QStringLiteral("ONLYLAYOUT"), 0), QString());

    // The user moves and renames a column, then the statement gains a column.
    results.MoveColumn(2, 0);
    results.FindColumn(QStringLiteral("NAME"))->Desc = QStringLiteral("Item");
    results.SqlStmt = QStringLiteral("SELECT NAME, QTY, NOTE, QTY * 2 AS DOUBLED FROM ITEMS "
                                     "ORDER BY QTY");
    results.Refresh();
    QCOMPARE(columnNames(results), (QStringList{"NAME", "QTY", "ONLYLAYOUT", "NOTE", "DOUBLED"}));
    QCOMPARE(results.FindColumn(QStringLiteral("NAME"))->Desc, QStringLiteral("Item"));
    // Row 1 is ink, whose QTY of 10 doubles to 20.
    QCOMPARE(results.GetValue(QStringLiteral("DOUBLED"), 1), QStringLiteral("20"));
    QCOMPARE(results.rowCount(), 2);

    // A fresh TBsResults loading the saved file gets back the same column order and statement.
    QVERIFY(results.SaveFormat());
    TBsResults reread;
    reread.DloPath = results.DloPath;
    QVERIFY(reread.LoadFormat());
    QCOMPARE(columnNames(reread), (QStringList{"NAME", "QTY", "ONLYLAYOUT", "NOTE", "DOUBLED"}));
    QCOMPARE(reread.SqlStmt, results.SqlStmt);
}

void tst_TBsResults::serverMessageInTheMiddleOfRows()
{
    // Two records, a server message, then a third record: the message shows one box, and the
    // record after it is still read.
    m_host.host().registerProgram(QStringLiteral("YKROWS"), [](ProgramCall &call) {
        call.describe({FieldDescription(QStringLiteral("CODE"), Wire::RemoteChar, 4),
                       FieldDescription(QStringLiteral("AMOUNT"), Wire::RemoteLong, 4)});
        call.addRecord({QStringLiteral("A"), QStringLiteral("1")});
        call.addRecord({QStringLiteral("B"), QStringLiteral("2")});
        call.sendServerMessage(QStringLiteral("CPF5029"), QStringLiteral("Data mapping error."));
        call.addRecord({QStringLiteral("C"), QStringLiteral("-3")});
    });
    ModalRecorder boxes;
    TBsDescriptor parms;
    m_results = std::make_unique<TBsResults>();
    m_results->BsComm = m_host.connection();
    m_results->PgmName = QStringLiteral("YKROWS");
    m_results->LibName = QStringLiteral("*LIBL");
    m_results->Parms = &parms;
    m_results->Refresh();

    QCOMPARE(boxes.errorTexts.size(), 1);
    QVERIFY(boxes.errorTexts.first().contains(QLatin1String("Data mapping error.")));
    QCOMPARE(allRows(*m_results), (QList<QStringList>{{"A", "1"}, {"B", "2"}, {"C", "-3"}}));
    // The worker has ended even though the call is marked failed.
    QVERIFY(!m_results->ThreadActive());
    QVERIFY(m_results->callFailed());
}

void tst_TBsResults::unsupportedFieldEndsTheCallWithOneReport()
{
    // A field kind the results code has no conversion for.
    constexpr int unknownKind = 105;
    m_host.host().registerProgram(QStringLiteral("YKODD"), [](ProgramCall &call) {
        call.describe({FieldDescription(QStringLiteral("CODE"), Wire::RemoteChar, 4),
                       FieldDescription(QStringLiteral("ODD"), unknownKind, 4)});
        // Fifty records are sent, yet only two boxes appear and no rows are kept.
        for (int i = 0; i < 50; ++i)
            call.addRecord({QString::number(i), QStringLiteral("x")});
    });
    BoxRecorder boxes;
    TBsDescriptor parms;
    m_results = std::make_unique<TBsResults>();
    m_results->BsComm = m_host.connection();
    m_results->PgmName = QStringLiteral("YKODD");
    m_results->Parms = &parms;
    m_results->Refresh();

    // The field's description is reported once, and so is its first record.
    QCOMPARE(boxes.texts, (QStringList{
        "Internal error.  Unsupported null terminated string conversion required.",
        "Internal error.  Network to local conversion routine missing."}));
    QVERIFY(m_results->callFailed());
    QCOMPARE(m_results->rowCount(), 0);
    // The connection stays in step: the next call works.
    newSelect(itemsSelect)->Refresh();
    QVERIFY(!m_results->callFailed());
}

void tst_TBsResults::sort_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("numDescending");
    QTest::addColumn<bool>("charDescending");
    QTest::addColumn<QStringList>("order"); // ids after the sort

    // Numeric pairs follow numDescending and text pairs follow charDescending; the first two rows
    // sort 10, 9, 2.5 and then 2.5, 9, 10.
    QTest::newRow("numbers descending at first") << QStringList{"9", "10", "2.5"} << true << false
                                                 << QStringList{"2", "1", "3"};
    QTest::newRow("numbers ascending") << QStringList{"9", "10", "2.5"} << false << false
                                       << QStringList{"3", "1", "2"};
    // Ordinal byte order puts "A" before "a" before "b"; descending reverses it to b, a, A.
    QTest::newRow("text ascending, ordinal") << QStringList{"b", "A", "a"} << true << false
                                             << QStringList{"2", "3", "1"};
    QTest::newRow("text descending") << QStringList{"b", "A", "a"} << true << true
                                     << QStringList{"1", "3", "2"};
    // "10x" is not a number, so it compares as text with "9", and "1" sorts before "9".
    QTest::newRow("number against text compares as text")
        << QStringList{"9", "10x"} << true << false << QStringList{"2", "1"};
    // Equal keys come out in the reverse of their stored order; in the next row the three fives,
    // ids 1, 3 and 4, end as 4, 3, 1 before the seven.
    QTest::newRow("equal rows end reversed") << QStringList{"x", "x", "x"} << true << false
                                             << QStringList{"3", "2", "1"};
    QTest::newRow("equal numbers end reversed") << QStringList{"5", "7", "5.0", "5"} << false
                                                << false << QStringList{"4", "3", "1", "2"};
    QTest::newRow("texts differing past their first eight bytes")
        << QStringList{"CUSTOMER0002", "CUSTOMER0010", "CUSTOMER0001"} << true << false
        << QStringList{"3", "1", "2"};
    // The two 0010 entries, ids 2 and 4, are equal and end reversed as 4, 2; the bare prefix sorts
    // last when descending.
    QTest::newRow("texts differing past their first sixteen bytes, descending")
        << QStringList{"CUSTOMER-NUMBER-0002", "CUSTOMER-NUMBER-0010", "CUSTOMER-NUMBER-0001",
                       "CUSTOMER-NUMBER-0010", "CUSTOMER-NUMBER-"}
        << true << true << QStringList{"4", "2", "1", "3", "5"};
    // -10, then -1.5; 0 and -0 compare equal and end reversed as ids 3, 2; then 2.
    QTest::newRow("negative numbers, and zero equal to minus zero")
        << QStringList{"-1.5", "0", "-0", "2", "-10"} << false << false
        << QStringList{"5", "1", "3", "2", "4"};
    // A text that is a prefix of another sorts before it.
    QTest::newRow("a text before its longer forms") << QStringList{"ABCDEFGHX", "ABCDEFGH", "ABCDEFG"} << true
                                                    << false << QStringList{"3", "2", "1"};
    const QString zeros(20, QChar(0));
    // Zero bytes count as ordinary bytes, not as the end of the text. "AB" sorts first; ids 1 and
    // 4, which hold a zero where id 3 holds C, sort next and end reversed; id 3 comes last.
    QTest::newRow("a text before its longer forms that go on with zero bytes")
        << QStringList{"AB" + zeros + "C", "AB", "AB" + zeros.left(15) + "C", "AB" + zeros + "C"} << true << false
        << QStringList{"2", "4", "1", "3"};
    QTest::newRow("the same, descending")
        << QStringList{"AB" + zeros + "C", "AB", "AB" + zeros.left(15) + "C", "AB" + zeros + "C"} << true << true
        << QStringList{"3", "4", "1", "2"};
    // After the shared path, "." (0x2E) sorts below "0", so PGM1.MBR comes before PGM10.MBR, and
    // PGM10 before PGM2.
    QTest::newRow("texts differing past their first thirty-two bytes")
        << QStringList{"/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/PGM2.MBR", "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/PGM10.MBR",
                       "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/PGM1.MBR", "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/"}
        << true << false << QStringList{"4", "3", "2", "1"};
    // Bytes compare unsigned, so 0xE9 sorts after z, and "é" before "été" as its prefix.
    QTest::newRow("bytes past ASCII after the others")
        << QStringList{QString::fromLatin1("\xe9t\xe9"), "zeta", QString::fromLatin1("\xe9")} << true << false
        << QStringList{"2", "3", "1"};
}

void tst_TBsResults::sort()
{
    QFETCH(QStringList, values);
    QFETCH(bool, numDescending);
    QFETCH(bool, charDescending);
    QFETCH(QStringList, order);
    TBsResults results;
    TBsColumn column;
    // Sort on the value field, not the id in field 0.
    column.DataPos = 1;
    fillRows(results, values);
    results.SortNumDescending(numDescending);
    results.SortCharDescending(charDescending);
    results.SortColumn(1, &column);

    QStringList ids;
    for (int i = 0; i < results.rowCount(); ++i)
        ids.append(results.RowList().value(i, 0));
    QCOMPARE(ids, order);
}

namespace {

QStringList columnValues(const TBsResults &results, int position)
{
    QStringList values;
    for (int i = 0; i < results.rowCount(); ++i)
        values.append(results.RowList().value(i, position));
    return values;
}

// What a shown grid does while idle once rows arrived: the sort readied and its keys
// read ahead.
void readSortKeysAhead(TBsResults &results)
{
    // readySort prepares the sort, then readSortKeysAhead runs until it returns false, when every
    // key has been read.
    results.readySort();
    while (results.readSortKeysAhead()) {
    }
}

} // namespace

// Sorts after the host's rows changed, or more rows arrived, order the rows as they are
// now, not as the rows sorted before were, whether the keys were read ahead or by a sort.
void tst_TBsResults::sortsAgainAfterTheRowsChange()
{
    const QString lib = HostSimulator::sampleLibrary();
    QVERIFY(m_host.host().query(lib, QStringLiteral("CREATE TABLE CODES (CODE VARCHAR(20))")).ok);
    QVERIFY(m_host.host().query(lib, QStringLiteral("INSERT INTO CODES VALUES ('delta'), ('alpha'), "
                                                    "('charlie'), ('bravo')")).ok);
    TBsResults *results = newSelect(QStringLiteral("SELECT CODE FROM SAMPLE.CODES"));
    results->Refresh();
    readSortKeysAhead(*results);
    TBsColumn *code = results->FindColumn(QStringLiteral("CODE"));
    QVERIFY(code);
    // A descending and then an ascending sort on the same column must end ascending.
    results->SortCharDescending(true);
    results->SortColumn(0, code);
    results->SortCharDescending(false);
    results->SortColumn(0, code);
    QCOMPARE(columnValues(*results, 0), (QStringList{"alpha", "bravo", "charlie", "delta"}));

    // As many rows, other values: the refresh sorts them again.
    QVERIFY(m_host.host().query(lib, QStringLiteral("UPDATE CODES SET CODE = 'echo' WHERE CODE = 'alpha'")).ok);
    QVERIFY(m_host.host().query(lib, QStringLiteral("UPDATE CODES SET CODE = 'able' WHERE CODE = 'delta'")).ok);
    // After the update the refresh sorts the new values again, ascending on CODE, without another
    // SortColumn call.
    results->Refresh();
    QCOMPARE(columnValues(*results, 0), (QStringList{"able", "bravo", "charlie", "echo"}));
    readSortKeysAhead(*results);
    results->SortCharDescending(true);
    // Sort reuses the last sort column with the current direction.
    results->Sort();
    QCOMPARE(columnValues(*results, 0), (QStringList{"echo", "charlie", "bravo", "able"}));
    results->SortCharDescending(false);

    // Appended rows arrive at the end, unsorted, until Sort places them.
    RowStore more;
    for (const QByteArrayView value : {"zulu", "baker"})
        more.appendRow(&value, 1);
    results->appendRows(std::move(more));
    results->Sort();
    QCOMPARE(columnValues(*results, 0), (QStringList{"able", "baker", "bravo", "charlie", "echo", "zulu"}));
    results->SortCharDescending(true);
    results->Sort();
    QCOMPARE(columnValues(*results, 0), (QStringList{"zulu", "echo", "charlie", "bravo", "baker", "able"}));
}

void tst_TBsResults::unknownColumnIsReported()
{
    BoxRecorder boxes;
    TBsResults results;
    fillRows(results, {QStringLiteral("x")});
    // An unknown column reads as empty and shows one box naming it.
    QCOMPARE(results.GetValue(QStringLiteral("NOPE"), 0), QString());
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Column [NOPE] not found in result set.")});
}

void tst_TBsResults::valueMappings_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    // The raw value is trimmed and matched against ValueList without regard to case. A match
    // returns its trimmed substitute, "Yes " giving Yes, and anything else returns the trimmed raw
    // value.
    QTest::newRow("mapped, trimmed") << " Y " << "Yes";
    QTest::newRow("mapped without regard to case") << "y" << "Yes";
    QTest::newRow("not mapped, trimmed") << "\t N " << "N";
}

void tst_TBsResults::valueMappings()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    TBsColumn column;
    column.ValueList = {QStringLiteral("Y")};
    column.SubstList = {QStringLiteral("Yes ")};
    QCOMPARE(column.GetMap(raw), shown);
    // UnMap turns Yes back into Y, and leaves unmapped text as it is, uppercased.
    QCOMPARE(column.UnMap(column.GetMap(raw)), trimmedHostText(raw).toUpper());
}

TBsResults *tst_TBsResults::refreshProgram(const QString &program, HandlerFunction handler)
{
    // Static so that the Parms pointer stays valid for as long as any m_results that holds it.
    static TBsDescriptor noParms;
    m_host.host().registerProgram(program, std::move(handler));
    m_results = std::make_unique<TBsResults>();
    m_results->BsComm = m_host.connection();
    m_results->PgmName = program;
    m_results->Parms = &noParms;
    m_results->Refresh();
    return m_results.get();
}

void tst_TBsResults::sameNamedFieldsFillColumnsOfTheirOwn()
{
    const TBsResults *results = refreshProgram(QStringLiteral("YKTWICE"), [](ProgramCall &call) {
        call.describe({FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 4),
                       FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 6),
                       FieldDescription(QStringLiteral("QTY"), Wire::RemoteLong, 4)});
        call.addRecord({QStringLiteral("pen"), QStringLiteral("blue"), QStringLiteral("3")});
        call.addRecord({QStringLiteral("ink"), QStringLiteral("red"), QStringLiteral("10")});
    });
    QVERIFY(!results->callFailed());
    QCOMPARE(columnNames(*results), (QStringList{"NAME", "NAME", "QTY"}));
    // Each same-named field gets its own column, with its own data position.
    QCOMPARE(results->ColList[1]->DataPos, 1);
    QCOMPARE(allRows(*results), (QList<QStringList>{{"pen", "blue", "3"}, {"ink", "red", "10"}}));
    // A name lookup finds the first NAME column, so row 1 gives ink, not red.
    QCOMPARE(results->GetValue(QStringLiteral("NAME"), 1), QStringLiteral("ink"));
}

// The rows of a second description carry its fields only, whatever the first
// description's rows held.
void tst_TBsResults::laterDescriptionCarriesOnlyItsFields()
{
    const TBsResults *results = refreshProgram(QStringLiteral("YKFORMATS"), [](ProgramCall &call) {
        call.describe({FieldDescription(QStringLiteral("CODE"), Wire::RemoteChar, 4),
                       FieldDescription(QStringLiteral("AMOUNT"), Wire::RemoteLong, 4)});
        call.addRecord({QStringLiteral("A"), QStringLiteral("1")});
        call.describe({FieldDescription(QStringLiteral("NOTE"), Wire::RemoteChar, 8),
                       FieldDescription(QStringLiteral("AMOUNT"), Wire::RemoteLong, 4)});
        call.addRecord({QStringLiteral("late"), QStringLiteral("2")});
    });
    QVERIFY(!results->callFailed());
    QCOMPARE(columnNames(*results), (QStringList{"CODE", "AMOUNT", "NOTE", "AMOUNT"}));
    // The second description's fields are appended as new columns, AMOUNT included, and its row
    // fills positions 2 and 3, leaving the first two empty.
    QCOMPARE(allRows(*results), (QList<QStringList>{{"A", "1"}, {"", "", "late", "2"}}));
}

QTEST_MAIN(tst_TBsResults)
#include "tst_TBsResults.moc"
