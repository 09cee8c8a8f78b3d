/*
 * Unit tests for the text builders in SqlImports and ProfileImport, run without an application
 * object. They feed fixed inputs (a printed SQL listing, query and source rows, library and object
 * names, collected statements, and profile filter choices) and compare the output strings exactly,
 * down to doubled spaces. A spacing change in a builder therefore shows up here first. Data-driven
 * cases cover object-type parsing, name checks, statement cleanup, the cut note, and the views
 * built for each ranking and filter mix.
 */
#include "explain/ui/imports/ProfileImport.h"
#include "explain/ui/imports/SqlImports.h"

#include <QtTest>

namespace {

// A PRTSQLINF listing as the result set delivers it (each line trimmed): a cursor with
// a host variable split over two lines, the cursor's OPEN, FETCH (with a continuation)
// and CLOSE, an update continued on a line indented one further, an empty line, a
// cursor over a prepared statement, PREPARE, EXECUTE IMMEDIATE and the closing line.
const QStringList listing = {
    "Print SQL information                    Object SAMPLE/ORDPGM",
    "Object name...............SAMPLE/ORDPGM",
    "Object type...............*PGM",
    "010 DECLARE C1 CURSOR FOR SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS",
    "+    WHERE CUSTNO = : H AND STATUS = :",
    "+    H ORDER BY TOTAL DESC",
    "0  SQL4021 Access plan last saved on 12/14/26 at 10:00:00.",
    "020 OPEN C1",
    "025 FETCH C1 INTO : H, : H, : H, : H, : H, : H, : H, : H, : H, : H,",
    "+    : H",
    "030 CLOSE C1",
    "035 UPDATE SAMPLE/ITEM SET PRICE = : H",
    "+     WHERE ITEMNO = : H",
    "",
    "040 DECLARE C2 CURSOR FOR S1",
    "045 PREPARE S1 FROM : H",
    "050 EXECUTE IMMEDIATE : H",
    "* * * * *  E N D  O F  L I S T I N G  * * * * *",
};

} // namespace

// Each slot checks one builder or parser with literal inputs and expected strings; none of them
// touches a host.
class tst_SqlImports : public QObject
{
    Q_OBJECT

private slots:
    void programListingBecomesStatements();
    void queryAndSourceRows();
    void commandTexts();
    void objectTypeOfTheChoice_data();
    void objectTypeOfTheChoice();
    void namesAreCheckedBeforeCommands_data();
    void namesAreCheckedBeforeCommands();
    void collectedStatementIsMadeExplainable_data();
    void collectedStatementIsMadeExplainable();
    void onlyAStatementPastTheLimitIsNoted_data();
    void onlyAStatementPastTheLimitIsNoted();
    void profileViews_data();
    void profileViews();
    void profileDropDowns();
};

// Traces the listing into statements. The three heading rows and the closing row are dropped, and
// so are the sequence numbers. "DECLARE C1 CURSOR FOR" is stripped so the SELECT stands alone. A
// continuation's leading "+" becomes a blank that keeps its indent, and ": H" becomes a spaced
// "?". OPEN, FETCH, CLOSE, the cursor over S1, PREPARE and EXECUTE IMMEDIATE leave nothing.
void tst_SqlImports::programListingBecomesStatements()
{
    // An empty entry comes before each kept statement: one before the SELECT and one before the
    // UPDATE. The message line under the cursor is kept, without its leading "0".
    const QStringList expected = {
        QString(),
        "SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS",
        "    WHERE CUSTNO =  ?  AND STATUS = ?",
        "      ORDER BY TOTAL DESC",
        "  SQL4021 Access plan last saved on 12/14/26 at 10:00:00.",
        QString(),
        "UPDATE SAMPLE/ITEM SET PRICE =  ? ",
        "     WHERE ITEMNO =  ? ",
    };
    QStringList lines = SqlImports::ViewPgmSql(listing);
    QCOMPARE(lines, expected);
    // The heading rows alone give nothing.
    QVERIFY(SqlImports::ViewPgmSql(listing.mid(0, 3)).isEmpty());
}

// ViewQrySql drops the two header rows of a query definition and keeps the SQL. ViewSource keeps
// every row, comment lines included. Both put an empty entry first, as ViewPgmSql does.
void tst_SqlImports::queryAndSourceRows()
{
    QCOMPARE(SqlImports::ViewQrySql({"H QM4 05 Q 01 E V W E R 01 03 QRYDFN", "V 1001 050 Query SAMPLE/CUSTQRY",
                                     "SELECT CUSTNO, NAME", "FROM SAMPLE/CUSTOMER"}),
             (QStringList{QString(), "SELECT CUSTNO, NAME", "FROM SAMPLE/CUSTOMER"}));
    QCOMPARE(SqlImports::ViewSource({"-- note", "SELECT 1"}), (QStringList{QString(), "-- note", "SELECT 1"}));
}

// Names are trimmed before use (" SAMPLE ", "CUSTQRY "), and a quote inside a literal is doubled,
// as in 'O''LIB'. queryCommands makes the QTEMP source file and retrieves the query into it.
// querySelect then reads that file, and queryCleanup deletes it.
void tst_SqlImports::commandTexts()
{
    QCOMPARE(SqlImports::headingLine(" SAMPLE ", "ORDPGM", "*PGM"), QStringLiteral("SQL extracted from SAMPLE/ORDPGM *PGM"));
    QCOMPARE(SqlImports::printCommand("SAMPLE ", "ORDPGM", "*SRVPGM"),
             QStringLiteral("PRTSQLINF OBJ(SAMPLE/ORDPGM) OBJTYPE(*SRVPGM)"));
    QCOMPARE(SqlImports::queryCommands("SAMPLE", "CUSTQRY ", "*QRYDFN"),
             (QStringList{"CRTSRCPF FILE(QTEMP/QRYSQL) RCDLEN(92) MBR(*FILE) SYSTEM(*LCL) EXPDATE(*NONE) SIZE(*NOMAX) "
                          "AUT(*ALL)",
                          "RTVQMQRY QMQRY(SAMPLE/CUSTQRY) SRCFILE(QTEMP/QRYSQL) SRCMBR(QRYSQL) ALWQRYDFN(*ONLY)"}));
    // A *QMQRY object gets ALWQRYDFN(*NO), where *QRYDFN above got *ONLY.
    QCOMPARE(SqlImports::queryCommands("SAMPLE", "ORDQM", "*QMQRY").last(),
             QStringLiteral("RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(QTEMP/QRYSQL) SRCMBR(QRYSQL) ALWQRYDFN(*NO)"));
    QCOMPARE(SqlImports::querySelect(), QStringLiteral("SELECT SRCDTA AS DATA FROM QTEMP/QRYSQL"));
    QCOMPARE(SqlImports::queryCleanup(), QStringLiteral("DLTF FILE(QTEMP/QRYSQL)"));
    QCOMPARE(SqlImports::overrideCommand("SAMPLE", "QSQLSRC", "OPENORD"),
             QStringLiteral("OVRDBF FILE(SRCFILE) TOFILE(SAMPLE/QSQLSRC) MBR(OPENORD) SECURE(*YES) OVRSCOPE(*JOB) "
                            "OPNSCOPE(*JOB)"));
    QCOMPARE(SqlImports::overrideRemoval(), QStringLiteral("DLTOVR FILE(SRCFILE) LVL(*JOB)"));
    QCOMPARE(SqlImports::memberListCommand("SAMPLE", "QSQLSRC"),
             QStringLiteral("DSPFD FILE(SAMPLE/QSQLSRC) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) "
                            "OUTFILE(QTEMP/MBRLIST) OUTMBR(*FIRST *REPLACE)"));
    QCOMPARE(SqlImports::fileListSelect("O'LIB"),
             QStringLiteral("SELECT DBXFIL AS OBJECTNAME, DBXTXT AS OBJECTDESC, DBXATR AS OBJECTTYPE FROM  QSYS/QADBXREF "
                            "WHERE DBXTYP = 'D' AND  DBXATR IN ('PF','TB','LF','VW') AND DBXLIB = 'O''LIB'"));
    QCOMPARE(SqlImports::sourceFileSelect(" SAMPLE "),
             QStringLiteral("SELECT DBXFIL, DBXTXT FROM QADBXREF WHERE DBXTYP = 'S' AND DBXLIB = 'SAMPLE'"));
}

// objTypOf takes the text between the parentheses of a list choice; without parentheses, or on
// empty text, it gives an empty code.
void tst_SqlImports::objectTypeOfTheChoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("program") << "Programs (*PGM)" << "*PGM";
    QTest::newRow("member") << "Source member (*MBR)" << "*MBR";
    QTest::newRow("query definition") << "Query/400 query (*QRYDFN)" << "*QRYDFN";
    QTest::newRow("no parenthesis") << "Programs" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_SqlImports::objectTypeOfTheChoice()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QCOMPARE(SqlImports::objTypOf(text), code);
}

// checkNames returns an empty string when the names are acceptable and message text otherwise. The
// "sound" column is the expected emptiness.
void tst_SqlImports::namesAreCheckedBeforeCommands_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sound");
    QTest::newRow("program") << "SAMPLE" << "ORDPGM" << QString() << true;
    // A trailing blank on the library is accepted, so names are trimmed before the check.
    QTest::newRow("member") << "SAMPLE " << "OPENORD" << "QSQLSRC" << true;
    // A parenthesis and blank inside an object name are refused, so the text never reaches a
    // command string.
    QTest::newRow("command in the name") << "SAMPLE" << "X) CLRLIB(SAMPLE" << QString() << false;
    QTest::newRow("blank member file") << "SAMPLE" << "OPENORD" << "" << false;
    // SAMPLELIBRARY has 13 characters and is refused; lower case is refused rather than
    // upper-cased.
    QTest::newRow("too long") << "SAMPLELIBRARY" << "ORDPGM" << QString() << false;
    QTest::newRow("lower case") << "sample" << "ORDPGM" << QString() << false;
}

void tst_SqlImports::namesAreCheckedBeforeCommands()
{
    QFETCH(QString, library);
    QFETCH(QString, object);
    QFETCH(QString, file);
    QFETCH(bool, sound);
    QCOMPARE(SqlImports::checkNames(library, object, file).isEmpty(), sound);
}

// ViewDbSql trims the text and turns ": H" into a spaced marker. For example, "B = : H" becomes "B
// =  ?" once the trailing blank is trimmed. The cursor prefix goes only when it is upper case and
// a SELECT follows it.
void tst_SqlImports::collectedStatementIsMadeExplainable_data()
{
    QTest::addColumn<QString>("collected");
    QTest::addColumn<QString>("explained");
    QTest::newRow("cursor") << "DECLARE C1 CURSOR FOR SELECT A FROM T WHERE B = : H"
                            << "SELECT A FROM T WHERE B =  ?";
    QTest::newRow("lower-case cursor") << " declare c1 cursor for select a from t" << "declare c1 cursor for select a from t";
    QTest::newRow("declare without select") << "DECLARE C2 CURSOR FOR S1" << "DECLARE C2 CURSOR FOR S1";
    QTest::newRow("update") << "  UPDATE T SET A = : H  " << "UPDATE T SET A =  ?";
}

void tst_SqlImports::collectedStatementIsMadeExplainable()
{
    QFETCH(QString, collected);
    QFETCH(QString, explained);
    QCOMPARE(SqlImports::ViewDbSql(collected), explained);
}

// cutNote gives text only for lengths past the limit. Zero means the length is unknown, and
// exactly 30000 is still shown whole.
void tst_SqlImports::onlyAStatementPastTheLimitIsNoted_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("note");
    QTest::newRow("unknown") << qint64(0) << QString();
    QTest::newRow("at the limit") << qint64(30000) << QString();
    QTest::newRow("one past") << qint64(30001)
                              << "-- Cut: only the first 30000 of this statement's 30001 characters are shown.";
}

void tst_SqlImports::onlyAStatementPastTheLimitIsNoted()
{
    QFETCH(qint64, length);
    QFETCH(QString, note);
    QCOMPARE(SqlImports::cutNote(length), note);
}

// Rows give the ranking, the job, program and file filters, the operations left unchecked, the
// "any operation" flag, and the views expected in order. Views another view reads come first, and
// YKVLIST is always last.
void tst_SqlImports::profileViews_data()
{
    using namespace ProfileImport;
    QTest::addColumn<int>("ranking");
    QTest::addColumn<QStringList>("jobs");      // user, name, number
    QTest::addColumn<QStringList>("programs");  // name, library
    QTest::addColumn<QStringList>("files");     // library, file
    QTest::addColumn<QList<int>>("unchecked");  // operations not checked
    QTest::addColumn<bool>("any");
    QTest::addColumn<QStringList>("views");
    const QStringList all2{"*ALL", "*ALL"};
    const QStringList all3{"*ALL", "*ALL", "*ALL"};
    // With every filter *ALL only YKVLIST is built. Ranking::All takes each run's TCPU without
    // grouping, and Recent takes STMTSTIM the same way.
    QTest::newRow("all *ALL")
        << int(Ranking::All) << all3 << all2 << all2 << QList<int>{} << true
        << QStringList{"CREATE VIEW QTEMP/YKVLIST AS (SELECT YKRSDETAIL.STMTID,TCPU AS STAT  FROM YKRSDETAIL, YKRPRFDX "
                       "WHERE  YKRPRFDX.STMTRUNID = YKRSDETAIL.STMTRUNID AND YKRPRFDX.DBID = 7)"};
    QTest::newRow("most recent") << int(Ranking::Recent) << all3 << all2 << all2 << QList<int>{} << true
                                 << QStringList{"CREATE VIEW QTEMP/YKVLIST AS (SELECT YKRSDETAIL.STMTID,STMTSTIM AS STAT  "
                                                "FROM YKRSDETAIL, YKRPRFDX WHERE  YKRPRFDX.STMTRUNID = "
                                                "YKRSDETAIL.STMTRUNID AND YKRPRFDX.DBID = 7)"};
    // The four aggregating rankings sum or count per statement and add GROUP BY STMTID; the
    // aggregate text also names the row.
    for (const auto &[ranking, stat] : {std::pair{Ranking::Frequent, "COUNT(*)"}, std::pair{Ranking::TopCpu, "SUM(TCPU)"},
                                        std::pair{Ranking::TopIo, "SUM(NBRREAD + NBRWRITE)"},
                                        std::pair{Ranking::Longest, "SUM(TETIM)"}}) {
        QTest::newRow(stat) << int(ranking) << all3 << all2 << all2 << QList<int>{} << true
                            << QStringList{QStringLiteral("CREATE VIEW QTEMP/YKVLIST AS (SELECT YKRSDETAIL.STMTID,%1 AS "
                                                          "STAT  FROM YKRSDETAIL, YKRPRFDX WHERE  YKRPRFDX.STMTRUNID = "
                                                          "YKRSDETAIL.STMTRUNID AND YKRPRFDX.DBID = 7 GROUP BY "
                                                          "YKRSDETAIL.STMTID)")
                                               .arg(QLatin1String(stat))};
    }
    // Job user and program are upper-cased, and "*all" counts as *ALL, so no job-name condition
    // appears. The job number's quote is doubled. The library is trimmed but keeps its case
    // ('o''lib'). With two operations unchecked and "any" false, YKVSDETAIL ANDs the remaining
    // conditions, and YKVLIST reads it instead of YKRSDETAIL.
    QTest::newRow("filters with quotes")
        << int(Ranking::TopCpu) << QStringList{"qpgmr", "*all", "O'1"} << QStringList{"ordpgm", "*ALL"}
        << QStringList{" o'lib ", "ORDERS"} << QList<int>{int(UsedIndex), int(SubQuery)} << false
        << QStringList{
               "CREATE VIEW QTEMP/YKVJOB AS (SELECT * FROM YKRJOB WHERE YKRJOB.JOBUSER = 'QPGMR' AND YKRJOB.JOBNBR = 'O''1')",
               "CREATE VIEW QTEMP/YKVPGM AS (SELECT PGMID FROM YKRPGM,YKRLIB WHERE YKRPGM.PGMLIBID = YKRLIB.LIBID AND "
               "YKRPGM.PGMNAME = 'ORDPGM')",
               "CREATE VIEW QTEMP/YKVFILE AS (SELECT * FROM YKRFILE, YKRLIB  WHERE YKRFILE.FNAME = 'ORDERS' AND "
               "YKRLIB.LIBNAME = 'o''lib' AND YKRFILE.FLIBID = YKRLIB.LIBID)",
               "CREATE VIEW QTEMP/YKVSDETAIL AS (SELECT * FROM YKRSDETAIL WHERE NBRTBLSCN > 0 AND NBRTIDXBLD > 0 AND "
               "NBRTFILBLD > 0 AND QTOID > 0 AND (CVNREQD <> '0' AND CVNREQD <> 'N') AND ORDERING = 'Y' AND "
               "GROUPING = 'Y' AND JOINING = 'Y' AND UNIONING = 'Y')",
               "CREATE VIEW QTEMP/YKVLIST AS (SELECT YKVSDETAIL.STMTID,SUM(TCPU) AS STAT  FROM YKVSDETAIL, "
               "YKRPRFDX,YKVPGM,YKVJOB, YKVFILE, YKRFIMPL WHERE YKVPGM.PGMID = YKVSDETAIL.PGMID AND YKVJOB.JOBID = "
               "YKVSDETAIL.JOBID AND YKRFIMPL.STMTRUNID = YKVSDETAIL.STMTRUNID AND YKRFIMPL.FID = YKVFILE.FID AND  "
               "YKRPRFDX.STMTRUNID = YKVSDETAIL.STMTRUNID AND YKRPRFDX.DBID = 7 GROUP BY YKVSDETAIL.STMTID)"};
    QList<int> none;
    // Unchecks all OperationCount operations, so YKVSDETAIL is built with no condition, while the
    // library-only filter still joins YKVFILE through YKRFIMPL.
    for (int operation = 0; operation < OperationCount; ++operation)
        none << operation;
    QTest::newRow("no operation: every statement")
        << int(Ranking::All) << all3 << all2 << QStringList{"SAMPLE", "*ALL"} << none << true
        << QStringList{"CREATE VIEW QTEMP/YKVFILE AS (SELECT * FROM YKRFILE, YKRLIB  WHERE YKRLIB.LIBNAME = 'SAMPLE' "
                       "AND YKRFILE.FLIBID = YKRLIB.LIBID)",
                       "CREATE VIEW QTEMP/YKVSDETAIL AS (SELECT * FROM YKRSDETAIL)",
                       "CREATE VIEW QTEMP/YKVLIST AS (SELECT YKVSDETAIL.STMTID,TCPU AS STAT  FROM YKVSDETAIL, YKRPRFDX, "
                       "YKVFILE, YKRFIMPL WHERE YKRFIMPL.STMTRUNID = YKVSDETAIL.STMTRUNID AND YKRFIMPL.FID = YKVFILE.FID "
                       "AND  YKRPRFDX.STMTRUNID = YKVSDETAIL.STMTRUNID AND YKRPRFDX.DBID = 7)"};
}

// Builds a Choice from the row; operations not listed as unchecked keep the Choice's default, and
// dbid 7 appears in every YKVLIST.
void tst_SqlImports::profileViews()
{
    QFETCH(int, ranking);
    QFETCH(QStringList, jobs);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, files);
    QFETCH(QList<int>, unchecked);
    QFETCH(bool, any);
    QFETCH(QStringList, views);
    ProfileImport::Choice choice;
    choice.ranking = ProfileImport::Ranking(ranking);
    choice.jobUser = jobs.at(0);
    choice.jobName = jobs.at(1);
    choice.jobNumber = jobs.at(2);
    choice.pgmName = programs.at(0);
    choice.pgmLib = programs.at(1);
    choice.lib = files.at(0);
    choice.fil = files.at(1);
    for (int operation : unchecked)
        choice.operations[operation] = false;
    choice.anyOperation = any;
    choice.dbid = QStringLiteral("7");
    QCOMPARE(ProfileImport::viewStatements(choice), views);
}

// The drop-down selects leave out each filter that is *ALL, in any case and with blanks, and
// double quotes in literals. librarySelect and the second fileSelect join PF and LF tables with
// UNION. The first fileSelect, with only its first flag set, lists index names instead.
void tst_SqlImports::profileDropDowns()
{
    using namespace ProfileImport;
    QCOMPARE(jobNameSelect("*ALL", " *all "), QStringLiteral("SELECT DISTINCT JOBNAME FROM YKRJOB ORDER BY 1"));
    QCOMPARE(jobNameSelect("QUSER", "104233"),
             QStringLiteral("SELECT DISTINCT JOBNAME FROM YKRJOB WHERE JOBUSER = 'QUSER' AND  JOBNBR = '104233' ORDER BY 1"));
    QCOMPARE(jobUserSelect("*ALL", "1'"),
             QStringLiteral("SELECT DISTINCT JOBUSER FROM YKRJOB WHERE  JOBNBR = '1''' ORDER BY 1"));
    QCOMPARE(jobNumberSelect("QZDASOINIT", "*ALL"),
             QStringLiteral("SELECT DISTINCT JOBNBR FROM YKRJOB WHERE JOBNAME = 'QZDASOINIT'  ORDER BY 1"));
    QCOMPARE(librarySelect("ORDERS"),
             QStringLiteral("SELECT DISTINCT LIBNAME AS LIBRARY FROM YKRLIB,YKRPF WHERE YKRPF.PFLIBID = YKRLIB.LIBID AND "
                            "PFNAME = 'ORDERS'  UNION SELECT LIBNAME AS LIBRARY FROM YKRLIB,YKRLF WHERE YKRLF.LFLIBID = "
                            "YKRLIB.LIBID AND LFNAME = 'ORDERS'  ORDER BY 1"));
    QCOMPARE(fileSelect("*ALL", true, false),
             QStringLiteral("SELECT DISTINCT IDXNAME AS FILE FROM YKRIDX,YKRLIB WHERE YKRIDX.IDXLIBID = YKRLIB.LIBID  "
                            "ORDER BY 1"));
    QCOMPARE(fileSelect("SAMPLE", false, true),
             QStringLiteral("SELECT DISTINCT PFNAME AS FILE FROM YKRPF,YKRLIB WHERE YKRPF.PFLIBID = YKRLIB.LIBID AND "
                            "YKRLIB.LIBNAME = 'SAMPLE'  UNION SELECT DISTINCT LFNAME AS FILE FROM YKRLF,YKRLIB WHERE "
                            "YKRLF.LFLIBID = YKRLIB.LIBID AND YKRLIB.LIBNAME = 'SAMPLE'  ORDER BY 1"));
}

// QTEST_APPLESS_MAIN runs without an application object, since every function tested here only
// builds strings.
QTEST_APPLESS_MAIN(tst_SqlImports)
#include "tst_SqlImports.moc"
