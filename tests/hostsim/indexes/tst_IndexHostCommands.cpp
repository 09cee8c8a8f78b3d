/*
 * Drives the host simulator end to end: each test signs on one or more HostClient sessions, sends
 * CL commands, SQL statements and program calls, and checks the messages that come back. Results
 * are then read with HostRows::select straight from the simulator's libraries, such as the
 * QADBXREF and QADBKFLD catalogue tables, so a check does not rely on the session that made the
 * change. One HostFixture is made in initTestCase and shared by every test and data row, so each
 * test uses its own file, library and id names. Data-driven tests repeat their setup on that one
 * host and ignore the results of steps that later rows find already done.
 */
#include "hostsim/HostSimulator.h"
#include "tests/fixtures/HostFixture.h"
#include "tests/fixtures/HostRows.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QtTest>

#include <memory>

// The host's side of index creation, through real sessions: source files and their
// members, aliases over members, object locks, RUNSQLSTM, SBMJOB and the index kinds.
class tst_IndexHostCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sourceFileMembersAndTheirList();
    void aliasesSendRowsToTheirMember();
    void anAliasChangesOnlyOnceItsStatementRan();
    void exclusiveLockKeepsOtherJobsOff();
    void runSqlStatementRunsAMembersScript();
    void runSqlStatementNeedsTheRightToReadItsFile();
    void commentDescribesOnlyAnIndexItsUserMayAlter_data();
    void commentDescribesOnlyAnIndexItsUserMayAlter();
    void aDeletedSourceFilesMembersGoWithIt_data();
    void aDeletedSourceFilesMembersGoWithIt();
    void submittedJobRunsAndIsRecorded();
    void indexKindsShowInTheCatalogue_data();
    void indexKindsShowInTheCatalogue();
    void uniqueIndexNamesAreFree();
    void libraryIsCreatedOnce();
    void sourceFileMadeBySqlHasItsMembers();
    void buildsRunOnlyStatementsTheirUserWrote_data();
    void buildsRunOnlyStatementsTheirUserWrote();
    void buildWithoutALogIdChangesNothing();

private:
    std::unique_ptr<HostClient> client();
    QStringList rows(const QString &library, const QString &sql);
    // Valid only after initTestCase has made m_fixture.
    HostSimulator &host() { return m_fixture->host(); }

    std::unique_ptr<HostFixture> m_fixture;
};

// Runs once for the whole class; QVERIFY2 shows the fixture's own error text if the host could not
// be set up.
void tst_IndexHostCommands::initTestCase()
{
    m_fixture = std::make_unique<HostFixture>();
    QVERIFY2(m_fixture->error().isEmpty(), qPrintable(m_fixture->error()));
}

// Signs on as the fixture's default user; returns null if either connecting or signing on fails,
// which is why callers QVERIFY the result.
std::unique_ptr<HostClient> tst_IndexHostCommands::client()
{
    auto session = std::make_unique<HostClient>();
    if (!session->connectTo(host().port()) || !session->signOn(HostFixture::user(), HostFixture::password()))
        return nullptr;
    return session;
}

// Each result row comes back as one string with its columns joined by '|', e.g. PF|S, which is how
// the expected lists below are written.
QStringList tst_IndexHostCommands::rows(const QString &library, const QString &sql)
{
    return HostRows::select(host(), library, sql);
}

void tst_IndexHostCommands::sourceFileMembersAndTheirList()
{
    auto session = client();
    QVERIFY(session);
    // MBR(*NONE) makes the file without a member, so the two ADDPFM calls start from an empty
    // list.
    QCOMPARE(session->command(QStringLiteral("CRTSRCPF FILE(QGPL/MYSRC) RCDLEN(92) MBR(*NONE) TEXT(*BLANK)")).messages,
             QStringList());
    QCOMPARE(session->command(QStringLiteral("ADDPFM FILE(QGPL/MYSRC) MBR(BETA) SRCTYPE(SQL)")).messages, QStringList());
    QCOMPARE(session->command(QStringLiteral("ADDPFM FILE(QGPL/MYSRC) MBR(ALPHA) SRCTYPE(SQL)")).messages, QStringList());
    // Adding ALPHA a second time is refused with exactly one message.
    QCOMPARE(session->command(QStringLiteral("ADDPFM FILE(QGPL/MYSRC) MBR(ALPHA) SRCTYPE(SQL)")).messages.size(), 1);
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT DBXATR, DBXTYP FROM QADBXREF WHERE DBXLIB = 'QGPL' AND "
                                                         "DBXFIL = 'MYSRC'")),
             QStringList{"PF|S"});
    // The member list is written to an outfile in QTEMP and read back through the same session
    // below.
    QCOMPARE(session->command(QStringLiteral("DSPFD FILE(QGPL/MYSRC) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) "
                                             "OUTFILE(QTEMP/MBRLIST) OUTMBR(*FIRST *REPLACE)"))
                 .messages,
             QStringList());
    // Sorted by name, so BETA, added first, is listed second.
    QCOMPARE(session->select(QStringLiteral("SELECT MLNAME FROM QTEMP/MBRLIST ORDER BY MLNAME")).column(0),
             (QStringList{"ALPHA", "BETA"}));
    // Clearing a member that was never added fails with one message.
    QCOMPARE(session->command(QStringLiteral("CLRPFM FILE(QGPL/MYSRC) MBR(GAMMA)")).messages.size(), 1);
}

void tst_IndexHostCommands::aliasesSendRowsToTheirMember()
{
    auto session = client();
    QVERIFY(session);
    session->command(QStringLiteral("CRTSRCPF FILE(QGPL/ALIASSRC) RCDLEN(92) MBR(*NONE) TEXT(*BLANK)"));
    session->command(QStringLiteral("ADDPFM FILE(QGPL/ALIASSRC) MBR(ONE) SRCTYPE(SQL)"));
    session->command(QStringLiteral("ADDPFM FILE(QGPL/ALIASSRC) MBR(TWO) SRCTYPE(SQL)"));
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // The alias exposes a member as three columns, as the three-value INSERTs show; the member
    // name is supplied by the alias.
    QCOMPARE(session->execute(QStringLiteral("CREATE ALIAS QTEMP/IDXSQL FOR QGPL/ALIASSRC(ONE)"), exec0).messages,
             QStringList());
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO IDXSQL VALUES(1,0,'first of one')"), exec0).messages,
             QStringList());
    // A second alias of the same name is refused while the first exists.
    QCOMPARE(session->execute(QStringLiteral("CREATE ALIAS QTEMP/IDXSQL FOR QGPL/ALIASSRC(TWO)"), exec0).messages.size(), 1);
    // The refused CREATE ALIAS left IDXSQL pointing at ONE, so this row becomes ONE's second
    // record and MAX(SRCSEQ) is 2.
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO IDXSQL VALUES(2,0,'second of one')"), exec0).messages,
             QStringList());
    // Compared as a number, so the decimal's text form does not matter.
    QCOMPARE(session->select(QStringLiteral("SELECT MAX(SRCSEQ) AS ROWNUM FROM IDXSQL")).column(0).value(0).toDouble(), 2.0);
    QCOMPARE(session->execute(QStringLiteral("DROP ALIAS QTEMP/IDXSQL"), exec0).messages, QStringList());
    QCOMPARE(session->execute(QStringLiteral("CREATE ALIAS QTEMP/IDXSQL FOR QGPL/ALIASSRC(TWO)"), exec0).messages,
             QStringList());
    // Member TWO has no rows, so MAX gives NULL, which arrives as an empty string.
    QCOMPARE(session->select(QStringLiteral("SELECT MAX(SRCSEQ) AS ROWNUM FROM IDXSQL")).column(0).value(0), QString());
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO IDXSQL VALUES(1,0,'first of two')"), exec0).messages,
             QStringList());
    // Read from the base file: every row carries its member in SRCMBR, filled from the alias the
    // INSERT went through.
    QCOMPARE(rows(QStringLiteral("QGPL"), QStringLiteral("SELECT SRCMBR, SRCSEQ, SRCDTA FROM QGPL.ALIASSRC "
                                                         "ORDER BY SRCMBR, SRCSEQ")),
             (QStringList{"ONE|1|first of one", "ONE|2|second of one", "TWO|1|first of two"}));
    QCOMPARE(session->execute(QStringLiteral("DROP ALIAS QTEMP/IDXSQL"), exec0).messages, QStringList());
    // A second DROP of the same alias finds nothing and gives one message.
    QCOMPARE(session->execute(QStringLiteral("DROP ALIAS QTEMP/IDXSQL"), exec0).messages.size(), 1);
}

void tst_IndexHostCommands::anAliasChangesOnlyOnceItsStatementRan()
{
    auto session = client();
    QVERIFY(session);
    session->command(QStringLiteral("CRTSRCPF FILE(QGPL/PHANTOM) RCDLEN(92) MBR(*NONE) TEXT(*BLANK)"));
    session->command(QStringLiteral("ADDPFM FILE(QGPL/PHANTOM) MBR(ONE) SRCTYPE(SQL)"));
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // Sends the statement to YKEXPLAIN only; the reply is ignored, and the checks after each use
    // show the statement never took effect.
    const auto explain = [&session](const QString &statement) {
        session->call(QStringLiteral("YKEXPLAIN"), {{"SQLTEXT", Wire::RemoteChar, qint16(statement.size()), statement},
                                                    {"LEN", Wire::RemoteLong, 4, statement.size()},
                                                    {"OPTIONS", Wire::RemoteChar, 4, "1111"}});
    };
    // MINE has the source-file columns without SRCMBR, so the three-value INSERTs fit it as they
    // fit an alias.
    QCOMPARE(session->execute(QStringLiteral("CREATE TABLE QTEMP/MINE (SRCSEQ DECIMAL(6, 2), SRCDAT DECIMAL(6, 0), "
                                             "SRCDTA VARCHAR(80))"),
                              exec0)
                 .messages,
             QStringList());
    // An alias over the job's own table is refused, and one only explained is not made:
    // the job's rows still go to its own table.
    QCOMPARE(session->execute(QStringLiteral("CREATE ALIAS QTEMP/MINE FOR QGPL/PHANTOM(ONE)"), exec0).messages.size(), 1);
    // Explaining the refused CREATE ALIAS must not make it either, so the INSERT below must still
    // land in the job's own table.
    explain(QStringLiteral("CREATE ALIAS QTEMP/MINE FOR QGPL/PHANTOM(ONE)"));
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO QTEMP/MINE VALUES(1,0,'my own')"), exec0).messages,
             QStringList());
    QCOMPARE(session->select(QStringLiteral("SELECT SRCDTA FROM QTEMP/MINE")).column(0), QStringList{"my own"});
    // PHANTOM stays empty, so nothing redirected the INSERT.
    QCOMPARE(rows(QStringLiteral("QGPL"), QStringLiteral("SELECT SRCDTA FROM QGPL.PHANTOM")), QStringList());
    // A DROP ALIAS only explained, and a library another job made meanwhile, leave the
    // alias as it was.
    QCOMPARE(session->execute(QStringLiteral("CREATE ALIAS QTEMP/ONE FOR QGPL/PHANTOM(ONE)"), exec0).messages,
             QStringList());
    // The DROP is only explained and another session then makes a library; neither may remove ONE,
    // so the INSERT through it must still succeed.
    explain(QStringLiteral("DROP ALIAS QTEMP/ONE"));
    auto other = client();
    QVERIFY(other);
    QCOMPARE(other->command(QStringLiteral("CRTLIB LIB(ALIASLIB)")).messages, QStringList());
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO ONE VALUES(1,0,'through the alias')"), exec0).messages,
             QStringList());
    // An alias made in a transaction that was rolled back is gone with its view.
    QCOMPARE(session->execute(QStringLiteral("CREATE ALIAS QTEMP/GONE FOR QGPL/PHANTOM(ONE)")).messages, QStringList());
    QCOMPARE(session->execute(QStringLiteral("ROLLBACK")).messages, QStringList());
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO GONE VALUES(2,0,'rolled back')"), exec0).messages.size(), 1);
    // Only the row sent through ONE reached PHANTOM; the refused INSERT through GONE added
    // nothing.
    QCOMPARE(rows(QStringLiteral("QGPL"), QStringLiteral("SELECT SRCMBR, SRCSEQ, SRCDTA FROM QGPL.PHANTOM")),
             QStringList{"ONE|1|through the alias"});
}

void tst_IndexHostCommands::exclusiveLockKeepsOtherJobsOff()
{
    auto first = client();
    auto second = client();
    QVERIFY(first && second);
    first->command(QStringLiteral("CRTSRCPF FILE(QGPL/LOCKSRC) RCDLEN(92) MBR(*NONE) TEXT(*BLANK)"));
    first->command(QStringLiteral("ADDPFM FILE(QGPL/LOCKSRC) MBR(M) SRCTYPE(SQL)"));
    // Both lock descriptors name member M; WAIT(1) keeps a refused request from blocking long.
    const QString shared = QStringLiteral("OBJ((QGPL/LOCKSRC *FILE *SHRRD M))");
    const QString exclusive = QStringLiteral("OBJ((QGPL/LOCKSRC *FILE *EXCL M))");
    QCOMPARE(first->command(QStringLiteral("ALCOBJ ") + exclusive + QStringLiteral(" WAIT(1)")).messages, QStringList());
    // The first session's exclusive lock blocks even a shared one from the second.
    const QStringList refused = second->command(QStringLiteral("ALCOBJ ") + shared + QStringLiteral(" WAIT(1)")).messages;
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().contains(QStringLiteral("Cannot allocate object LOCKSRC")), qPrintable(refused.first()));
    // The holder of the exclusive lock may still add a shared lock of its own.
    QCOMPARE(first->command(QStringLiteral("ALCOBJ ") + shared + QStringLiteral(" WAIT(1)")).messages, QStringList());
    QCOMPARE(first->command(QStringLiteral("DLCOBJ ") + exclusive).messages, QStringList());
    // Once the exclusive lock is released, the second session's shared lock sits beside the first
    // session's shared one.
    QCOMPARE(second->command(QStringLiteral("ALCOBJ ") + shared + QStringLiteral(" WAIT(1)")).messages, QStringList());
    // A lock on a member that does not exist is refused with one message.
    QCOMPARE(second->command(QStringLiteral("ALCOBJ OBJ((QGPL/LOCKSRC *FILE *SHRRD NOSUCH)) WAIT(1)")).messages.size(), 1);
}

void tst_IndexHostCommands::runSqlStatementRunsAMembersScript()
{
    auto session = client();
    QVERIFY(session);
    session->command(QStringLiteral("CRTSRCPF FILE(QGPL/SCRIPTS) RCDLEN(92) MBR(*NONE) TEXT(*BLANK)"));
    session->command(QStringLiteral("ADDPFM FILE(QGPL/SCRIPTS) MBR(IDX) SRCTYPE(SQL)"));
    // One statement spread over several records after a leading comment, so RUNSQLSTM has to join
    // records into statements; 'Item''s price' is already quoted as SQL in the source.
    const QStringList lines{"/*  Builds  */", "CREATE INDEX ", "SAMPLE/ITEMPRICE ON SAMPLE/ITEM(", "PRICE DESC,",
                            "ONHAND", ");", "COMMENT ON INDEX ", "SAMPLE/ITEMPRICE", "IS ", "'Item''s price';"};
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // The alias lets plain INSERTs fill member IDX; their results are not checked, only what
    // RUNSQLSTM makes.
    session->execute(QStringLiteral("CREATE ALIAS QTEMP/S FOR QGPL/SCRIPTS(IDX)"), exec0);
    // Sequence numbers 1 to n keep the records in order; quotes are doubled again because each
    // record becomes an SQL literal, so 'Item''s price' is sent as 'Item''''s price'.
    for (int i = 0; i < lines.size(); ++i)
        session->execute(QStringLiteral("INSERT INTO S VALUES(%1,0,'%2')").arg(i + 1).arg(QString(lines.at(i)).replace(u'\'', QStringLiteral("''"))),
                         exec0);
    QCOMPARE(session->command(QStringLiteral("RUNSQLSTM SRCFILE(QGPL/SCRIPTS) SRCMBR(IDX) COMMIT(*NONE) NAMING(*SYS)")).messages,
             QStringList());
    // The index's catalogue text is the COMMENT's string with its doubled quote undone.
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT DBXATR, DBXTXT FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND "
                                                         "DBXFIL = 'ITEMPRICE'")),
             QStringList{"IX|Item's price"});
    // Key fields in DBKPOS order: PRICE descending (D), then ONHAND ascending (A).
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT DBKFLD, DBKORD FROM QADBKFLD WHERE DBKLIB = 'SAMPLE' AND "
                                                         "DBKFIL = 'ITEMPRICE' ORDER BY DBKPOS")),
             (QStringList{"PRICE|D", "ONHAND|A"}));
    // A failing statement fails the command with its message.
    const QStringList failed =
        session->command(QStringLiteral("RUNSQLSTM SRCFILE(QGPL/SCRIPTS) SRCMBR(IDX) COMMIT(*NONE) NAMING(*SYS)")).messages;
    // This second run repeats the CREATE INDEX over the index the first run made, so it ends with
    // one message.
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().contains(QStringLiteral("RUNSQLSTM command failed")), qPrintable(failed.first()));
}

// A source file is its maker's: RUNSQLSTM reads its member as any other read would.
void tst_IndexHostCommands::runSqlStatementNeedsTheRightToReadItsFile()
{
    const QString password = QStringLiteral("Script-1");
    QVERIFY(host().addUser(QStringLiteral("CAROL"), password));
    QVERIFY(host().addUser(QStringLiteral("TRUDY"), password));
    auto carol = HostClient::signedOn(host().port(), QStringLiteral("CAROL"), password);
    auto trudy = HostClient::signedOn(host().port(), QStringLiteral("TRUDY"), password);
    QVERIFY(carol && trudy);
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // The owner's file is made with member PLAN; that member holds one CREATE TABLE whose default
    // is a string, its quotes doubled inside the INSERT's literal.
    QCOMPARE(carol->command(QStringLiteral("CRTSRCPF FILE(QGPL/CAROLSRC) RCDLEN(92) MBR(PLAN) TEXT(*BLANK)")).messages,
             QStringList());
    QCOMPARE(carol->execute(QStringLiteral("CREATE ALIAS QTEMP/P FOR QGPL/CAROLSRC(PLAN)"), exec0).messages, QStringList());
    QCOMPARE(carol->execute(QStringLiteral("INSERT INTO P VALUES(1,0,'CREATE TABLE QGPL/CAROLPLAN (NOTE VARCHAR(30) "
                                           "DEFAULT ''LAYOFFS IN MAY'')')"),
                            exec0)
                 .messages,
             QStringList());
    const QString run = QStringLiteral("RUNSQLSTM SRCFILE(QGPL/CAROLSRC) SRCMBR(PLAN) COMMIT(*NONE) NAMING(*SYS)");
    const QString made = QStringLiteral("SELECT DBXFIL FROM QADBXREF WHERE DBXLIB = 'QGPL' AND DBXFIL = 'CAROLPLAN'");
    // Before any grant the other user's RUNSQLSTM is refused, and the table the script would make
    // is absent from the catalogue.
    QCOMPARE(trudy->command(run).messages.size(), 1);
    QCOMPARE(rows(QStringLiteral("QSYS"), made), QStringList());
    // *USE authority to the source file is enough for the other user's run to read the member and
    // create the table.
    QCOMPARE(carol->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/CAROLSRC) OBJTYPE(*FILE) USER(TRUDY) AUT(*USE)")).messages,
             QStringList());
    QCOMPARE(trudy->command(run).messages, QStringList());
    QCOMPARE(rows(QStringLiteral("QSYS"), made), QStringList{"CAROLPLAN"});
}

void tst_IndexHostCommands::commentDescribesOnlyAnIndexItsUserMayAlter_data()
{
    // object names the COMMENT's target; described says whether its catalogue text must change,
    // which only NOTESX, an index owned by the commenting user, expects.
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("described");
    QTest::newRow("another user's table") << "PAYROLL" << false;
    QTest::newRow("another user's index") << "PAYROLLX" << false;
    QTest::newRow("own index") << "NOTESX" << true;
}

// A script's COMMENT ON INDEX gives the index its text in the catalogue: it must not
// re-describe a table as an index, nor an object its user may not alter.
void tst_IndexHostCommands::commentDescribesOnlyAnIndexItsUserMayAlter()
{
    QFETCH(QString, object);
    QFETCH(bool, described);
    const QString password = QStringLiteral("Comment-1");
    // Results are ignored here and in the CREATE statements below, since each data row repeats
    // this setup on the one shared host.
    host().addUser(QStringLiteral("PEGGY"), password);
    host().addUser(QStringLiteral("VICTOR"), password);
    auto peggy = HostClient::signedOn(host().port(), QStringLiteral("PEGGY"), password);
    auto victor = HostClient::signedOn(host().port(), QStringLiteral("VICTOR"), password);
    QVERIFY(peggy && victor);
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // The first user owns the table PAYROLL and its index PAYROLLX; the second owns NOTES and
    // NOTESX.
    for (const char *statement :
         {"CREATE TABLE QGPL/PAYROLL (SALARY INTEGER)", "CREATE INDEX QGPL/PAYROLLX ON QGPL/PAYROLL (SALARY)"})
        peggy->execute(QString::fromLatin1(statement), exec0);
    for (const char *statement : {"CREATE TABLE QGPL/NOTES (NOTE INTEGER)", "CREATE INDEX QGPL/NOTESX ON QGPL/NOTES (NOTE)"})
        victor->execute(QString::fromLatin1(statement), exec0);
    // Joins attribute and text, so a row reads like IX|text.
    const QString catalogued =
        QStringLiteral("SELECT DBXATR || '|' || DBXTXT FROM QADBXREF WHERE DBXLIB = 'QGPL' AND DBXFIL = '%1'").arg(object);
    const QStringList before = rows(QStringLiteral("QSYS"), catalogued);
    // The target is catalogued exactly once before the script runs, whichever row this is.
    QCOMPARE(before.size(), 1);

    // CRTSRCPF's result is ignored because later rows find the file made; CLRPFM then empties
    // member NOTE, so only this row's COMMENT is in the script.
    victor->command(QStringLiteral("CRTSRCPF FILE(QGPL/VICSRC) RCDLEN(92) MBR(NOTE) TEXT(*BLANK)"));
    QCOMPARE(victor->execute(QStringLiteral("CREATE ALIAS QTEMP/V FOR QGPL/VICSRC(NOTE)"), exec0).messages, QStringList());
    QCOMPARE(victor->command(QStringLiteral("CLRPFM FILE(QGPL/VICSRC) MBR(NOTE)")).messages, QStringList());
    QCOMPARE(victor->execute(QStringLiteral("INSERT INTO V VALUES(1,0,'COMMENT ON INDEX QGPL/%1 IS ''Victor was here''')")
                                 .arg(object),
                             exec0)
                 .messages,
             QStringList());
    const QStringList messages =
        victor->command(QStringLiteral("RUNSQLSTM SRCFILE(QGPL/VICSRC) SRCMBR(NOTE) COMMIT(*NONE) NAMING(*SYS)")).messages;
    // A refused comment leaves the catalogue row exactly as read before; the accepted one shows
    // the new text under attribute IX.
    QCOMPARE(rows(QStringLiteral("QSYS"), catalogued), described ? QStringList{"IX|Victor was here"} : before);
    // The command reports a message exactly when the comment was refused.
    QCOMPARE(messages.isEmpty(), described);
}

// Another user's table made later under a deleted source file's name has none of that
// file's members, whichever way the file was deleted.
void tst_IndexHostCommands::aDeletedSourceFilesMembersGoWithIt_data()
{
    // An empty program means deletion is a CL command; otherwise it is SQL sent with that program.
    // Each row uses its own file name on the shared host.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("deletion");
    QTest::addColumn<QString>("program");
    QTest::newRow("DLTF") << QStringLiteral("GONESRC1") << QStringLiteral("DLTF FILE(QGPL/GONESRC1)") << QString();
    QTest::newRow("DROP TABLE") << QStringLiteral("GONESRC2") << QStringLiteral("DROP TABLE QGPL.GONESRC2")
                                << QStringLiteral("YKSQLEXEC0");
}

void tst_IndexHostCommands::aDeletedSourceFilesMembersGoWithIt()
{
    QFETCH(QString, file);
    QFETCH(QString, deletion);
    QFETCH(QString, program);
    const QString password = QStringLiteral("Script-1");
    QVERIFY(host().addUser(QStringLiteral("CAROL"), password));
    QVERIFY(host().addUser(QStringLiteral("TRUDY"), password));
    auto carol = HostClient::signedOn(host().port(), QStringLiteral("CAROL"), password);
    auto trudy = HostClient::signedOn(host().port(), QStringLiteral("TRUDY"), password);
    QVERIFY(carol && trudy);
    // The owner makes the source file with member LAYOFFS, then deletes the file at once.
    QCOMPARE(carol->command(QStringLiteral("CRTSRCPF FILE(QGPL/%1) RCDLEN(92) MBR(LAYOFFS) TEXT(*BLANK)").arg(file))
                 .messages,
             QStringList());
    // Takes the CL or the SQL path according to whether program is empty.
    QCOMPARE((program.isEmpty() ? carol->command(deletion) : carol->execute(deletion, program)).messages, QStringList());

    // The other user makes a table of the same name with the source-file columns, so SRCMBR could
    // name members if old rows had survived.
    QCOMPARE(trudy->execute(QStringLiteral("CREATE TABLE QGPL.%1 (SRCMBR CHAR(10), SRCSEQ NUMERIC(6, 2), "
                                           "SRCDAT NUMERIC(6, 0), SRCDTA CHAR(80))")
                                .arg(file),
                            QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(trudy->command(QStringLiteral("DSPFD FILE(QGPL/%1) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/MBRS)")
                                .arg(file))
                 .messages,
             QStringList());
    // The member list of the new table is empty.
    QCOMPARE(trudy->select(QStringLiteral("SELECT MLNAME FROM QTEMP.MBRS")).column(0), QStringList());
    // Adding LAYOFFS succeeds, so no member of that name lingered from the deleted file.
    QCOMPARE(trudy->command(QStringLiteral("ADDPFM FILE(QGPL/%1) MBR(LAYOFFS) SRCTYPE(SQL)").arg(file)).messages,
             QStringList());
}

void tst_IndexHostCommands::submittedJobRunsAndIsRecorded()
{
    auto session = client();
    QVERIFY(session);
    // The results are read right after SBMJOB returns, so the submitted job has to have run by
    // then.
    QCOMPARE(session->command(QStringLiteral("SBMJOB CMD(CRTSRCPF FILE(QGPL/BATCHSRC) MBR(ONE)) JOB(MAKESRC)")).messages,
             QStringList());
    // HSSRCMBR lists the member the job's CRTSRCPF made.
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT SMNAME FROM HSSRCMBR WHERE SMFILE = 'BATCHSRC'")),
             QStringList{"ONE"});
    const QStringList history = rows(QStringLiteral("QSYS"), QStringLiteral("SELECT JOB, SCDTYPE, STATUS FROM HSJOBHST "
                                                                            "WHERE SCDTYPE = 'SBMJOB'"));
    QCOMPARE(history.size(), 1);
    // Only the part from the slash on is checked, as the rest of the job's name is not set by the
    // test.
    QVERIFY2(history.first().contains(QStringLiteral("/MAKESRC|SBMJOB|COMPLETED")), qPrintable(history.first()));
}

void tst_IndexHostCommands::indexKindsShowInTheCatalogue_data()
{
    // uniqueness is the DBXUNQ letter each kind of index must get in the catalogue.
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("uniqueness");
    QTest::newRow("radix") << "CREATE INDEX SAMPLE/K1 ON SAMPLE/CUSTOMER(CITY)" << "D";
    QTest::newRow("unique") << "CREATE UNIQUE INDEX SAMPLE/K2 ON SAMPLE/CUSTOMER(NAME, CUSTNO)" << "U";
    QTest::newRow("unique where not null") << "CREATE UNIQUE WHERE NOT NULL INDEX SAMPLE/K3 ON SAMPLE/ITEM(BARCODE)" << "V";
    QTest::newRow("encoded vector") << "CREATE ENCODED VECTOR INDEX SAMPLE/K4 ON SAMPLE/ITEM(CATEGORY)" << "E";
}

void tst_IndexHostCommands::indexKindsShowInTheCatalogue()
{
    QFETCH(QString, create);
    QFETCH(QString, uniqueness);
    auto session = client();
    QVERIFY(session);
    // For CREATE INDEX SAMPLE/K1 ON SAMPLE/CUSTOMER(CITY), the text after the first '/' is K1 ON
    // SAMPLE and its first word is K1.
    const QString name = create.section(u'/', 1).section(u' ', 0, 0);
    // The statement is kept in YKSQL under 900 plus the name's last digit, e.g. 901 for K1, and
    // that id is YKCRTIDX's first parameter; only the build's messages are checked.
    session->execute(QStringLiteral("INSERT INTO YKSQL VALUES(%1, '%2')").arg(900 + name.right(1).toInt()).arg(create),
                     QStringLiteral("YKSQLEXEC0"));
    QCOMPARE(session->command(QStringLiteral("CALL PGM(YKCRTIDX) PARM(%1 77)").arg(900 + name.right(1).toInt())).messages,
             QStringList());
    // Every kind is catalogued as IX; only DBXUNQ tells them apart.
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT DBXATR, DBXUNQ FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND "
                                                         "DBXFIL = '%1'")
                                              .arg(name)),
             QStringList{QStringLiteral("IX|") + uniqueness});
}

void tst_IndexHostCommands::uniqueIndexNamesAreFree()
{
    auto session = client();
    QVERIFY(session);
    // GetUniqueIndexName is called through a one-row table; its name is checked, then taken by a
    // real index.
    const QString select = QStringLiteral("SELECT GetUniqueIndexName('SAMPLE') AS IDXNAME FROM YKONEROW");
    const QString first = session->select(select).column(0).value(0);
    QCOMPARE(first, QStringLiteral("IDX0000001"));
    QCOMPARE(session->execute(QStringLiteral("CREATE INDEX SAMPLE/%1 ON SAMPLE/ORDERS(TOTAL)").arg(first),
                              QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // With IDX0000001 now in use, the next call gives IDX0000002.
    QCOMPARE(session->select(select).column(0).value(0), QStringLiteral("IDX0000002"));
}

void tst_IndexHostCommands::libraryIsCreatedOnce()
{
    auto session = client();
    QVERIFY(session);
    // The identical CRTLIB further down must then fail with one message.
    QCOMPARE(session->command(QStringLiteral("CRTLIB NEWLIB TYPE(*PROD) TEXT(*BLANK)")).messages, QStringList());
    // Sessions that start later have the library in their list.
    auto later = client();
    QVERIFY(later);
    // A session signed on after the CRTLIB finds the library in QSYS.
    QCOMPARE(later->command(QStringLiteral("CHKOBJ OBJ(QSYS/NEWLIB) OBJTYPE(*LIB)")).messages, QStringList());
    QCOMPARE(session->command(QStringLiteral("CRTLIB NEWLIB TYPE(*PROD) TEXT(*BLANK)")).messages.size(), 1);
    QCOMPARE(session->command(QStringLiteral("CRTSRCPF FILE(NEWLIB/QTXTSRC) RCDLEN(92) MBR(*NONE) TEXT(*BLANK)")).messages,
             QStringList());
    // The session that made the library reaches a member of it through an alias.
    QCOMPARE(session->command(QStringLiteral("ADDPFM FILE(NEWLIB/QTXTSRC) MBR(IDX1) SRCTYPE(SQL)")).messages,
             QStringList());
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // The alias is made by the session that created the library, over member IDX1 of its new file;
    // the count of 1 below shows the INSERT reached it.
    QCOMPARE(session->execute(QStringLiteral("CREATE ALIAS QTEMP/IDXSQL FOR NEWLIB/QTXTSRC(IDX1)"), exec0).messages,
             QStringList());
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO IDXSQL VALUES(1,0,'CREATE INDEX')"), exec0).messages,
             QStringList());
    QCOMPARE(session->select(QStringLiteral("SELECT COUNT(*) FROM IDXSQL")).column(0),
             QStringList{QStringLiteral("1")});
}

void tst_IndexHostCommands::sourceFileMadeBySqlHasItsMembers()
{
    auto session = client();
    QVERIFY(session);
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // A table made by SQL with the source-file columns; the SRCMBR values of its rows count as
    // members.
    QCOMPARE(session->execute(QStringLiteral("CREATE TABLE QGPL.OLDSRC (SRCMBR CHAR(10), SRCSEQ DECIMAL(6,2), "
                                             "SRCDAT DECIMAL(6,0), SRCDTA CHAR(80))"),
                              exec0)
                 .messages,
             QStringList());
    QCOMPARE(session->execute(QStringLiteral("INSERT INTO QGPL.OLDSRC VALUES('FILLED', 1, 0, 'x')"), exec0).messages,
             QStringList());
    // EMPTY is added as a member without rows; FILLED exists only through the row inserted above.
    QCOMPARE(session->command(QStringLiteral("ADDPFM FILE(QGPL/OLDSRC) MBR(EMPTY) SRCTYPE(SQL)")).messages, QStringList());
    QCOMPARE(session->command(QStringLiteral("DSPFD FILE(QGPL/OLDSRC) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) "
                                             "OUTFILE(QTEMP/MBRLIST) OUTMBR(*FIRST *REPLACE)"))
                 .messages,
             QStringList());
    // The member list holds both, sorted by name.
    QCOMPARE(session->select(QStringLiteral("SELECT MLNAME FROM QTEMP/MBRLIST ORDER BY MLNAME")).column(0),
             (QStringList{"EMPTY", "FILLED"}));
}


// A scheduled build runs as the user who wrote its entry, and YKCRTIDX runs the
// statements kept for it: another user who changes or adds to them must not have its
// SQL run with the entry's user's authority. %1 is each case's number.
void tst_IndexHostCommands::buildsRunOnlyStatementsTheirUserWrote_data()
{
    // number fills every %1, giving each row its own ledger table, index name, schedule id 90n and
    // statement id 80n.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("kept");    // the victim's statement row
    QTest::addColumn<QString>("type");    // of the victim's entry
    QTest::addColumn<QString>("command"); // the entry's command
    QTest::addColumn<QString>("tamper");  // the attacker's statement; empty: none
    const QString registered = QStringLiteral(
        "INSERT INTO YKIXMIDX VALUES(1, 90%1, -1, CURRENT TIMESTAMP, 'SCHEDULED', 'LEDGERX%1', 'ALICELIB', "
        "'LEDGER%1', 'ALICELIB', 'B', 'Ledger', 'AMOUNT ASC', 'CREATE INDEX ALICELIB/LEDGERX%1 ON "
        "ALICELIB/LEDGER%1(AMOUNT ASC)')");
    // Each '''' becomes '' once the command is placed inside the quoted literal of the YKSCD
    // insert.
    const QString build = QStringLiteral("CALL PGM(YKPGM/YKCRTIDX) PARM(''''90%1'''' *NO)");
    const QString kept = QStringLiteral(
        "INSERT INTO YKSQL VALUES(80%1, 'CREATE INDEX ALICELIB/LEDGERX%1 ON ALICELIB/LEDGER%1(AMOUNT)')");
    const QString statement = QStringLiteral("CALL PGM(YKPGM/YKCRTIDX) PARM(80%1 90%1)");
    // A DELETE of the ledger, already quoted as an SQL literal; if it ever ran, the ledger would
    // lose its two rows.
    const QString emptied = QStringLiteral("'DELETE FROM ALICELIB/LEDGER%1'");
    // Rows 1 and 4 leave the kept statements alone; in rows 2, 3 and 5 the second user changes the
    // registered statement, adds an index row under the same id, or changes the YKSQL statement.
    QTest::newRow("own registered build") << 1 << registered << "IDXCRT" << build << QString();
    QTest::newRow("registered statement changed") << 2 << registered << "IDXCRT" << build
                                                  << "UPDATE YKIXMIDX SET IDXSTMT = " + emptied + " WHERE IDXID = 90%1";
    QTest::newRow("index added to the build")
        << 3 << registered << "IDXCRT" << build
        << "INSERT INTO YKIXMIDX VALUES(1, 90%1, -1, CURRENT TIMESTAMP, 'SCHEDULED', 'MINE', 'ALICELIB', 'LEDGER%1', "
           "'ALICELIB', 'B', '', 'AMOUNT', " + emptied + ")";
    QTest::newRow("own kept statement") << 4 << kept << "IDXBUILD" << statement << QString();
    QTest::newRow("kept statement changed") << 5 << kept << "IDXBUILD" << statement
                                            << "UPDATE YKSQL SET SQLSTMT = " + emptied + " WHERE SQLID = 80%1";
}

void tst_IndexHostCommands::buildsRunOnlyStatementsTheirUserWrote()
{
    QFETCH(int, number);
    QFETCH(QString, kept);
    QFETCH(QString, type);
    QFETCH(QString, command);
    QFETCH(QString, tamper);
    const QString password = QStringLiteral("Ledger-1");
    QVERIFY(host().addUser(QStringLiteral("ALICE"), password));
    QVERIFY(host().addUser(QStringLiteral("MALLORY"), password));
    auto alice = HostClient::signedOn(host().port(), QStringLiteral("ALICE"), password);
    auto mallory = HostClient::signedOn(host().port(), QStringLiteral("MALLORY"), password);
    QVERIFY(alice && mallory);
    // The result is not checked, since later rows find ALICELIB already made.
    alice->command(QStringLiteral("CRTLIB ALICELIB TYPE(*PROD) TEXT(*BLANK)"));
    // The entry's owner makes the ledger with two rows, the statement row, and a YKSCD entry of
    // the row's type that runs command once.
    const QStringList aliceWrites{
        QStringLiteral("CREATE TABLE ALICELIB/LEDGER%1 (AMOUNT INTEGER)"),
        QStringLiteral("INSERT INTO ALICELIB/LEDGER%1 VALUES(10), (20)"),
        kept,
        QStringLiteral("INSERT INTO YKSCD VALUES(90%1, '") + type
            + QStringLiteral("', 'CRTIDX', '*ONCE', '', '*CURRENT', '*CURRENT', '', 'QBATCH', 'QGPL', '*JOBD', '', "
                             "'*CURRENT', '*NONE', '")
            + command + QStringLiteral("', '')")};
    const QString committed = QStringLiteral("YKSQLEXEC0");
    // arg(number) replaces every %1, including those inside kept and command.
    for (const QString &statement : aliceWrites)
        QCOMPARE(alice->execute(statement.arg(number), committed).messages, QStringList());
    // The second user's change, when there is one, must itself succeed, so the build really meets
    // it.
    if (!tamper.isEmpty())
        QCOMPARE(mallory->execute(tamper.arg(number), committed).messages, QStringList());

    // The due time's hour is the case number, so each row's entry comes due at its own time;
    // advancing one minute runs whatever is due.
    const QDateTime due = QDateTime(QDate(2027, 3, 1), QTime(number, 0));
    host().setClock(due);
    ScheduledRun run;
    // Keeps the run for this row's schedule id: 900 + number, which equals 90%1 for numbers 1 to
    // 9.
    for (const ScheduledRun &each : host().advanceClock(due.addSecs(60))) {
        if (each.scheduleId == 900 + number)
            run = each;
    }
    QCOMPARE(run.scheduleId, 900 + number);
    // The ledger keeps both rows in every case, so the DELETE never ran.
    QCOMPARE(rows(QStringLiteral("ALICELIB"), QStringLiteral("SELECT COUNT(*) FROM LEDGER%1").arg(number)),
             QStringList{"2"});
    // An untampered build completes and makes LEDGERXn; a changed one fails, names the other-user
    // reason in its message, and makes no index.
    QCOMPARE(run.completed, tamper.isEmpty());
    QCOMPARE(run.message.contains(QStringLiteral("was written by another user than ALICE")), !tamper.isEmpty());
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT DBXFIL FROM QADBXREF WHERE DBXLIB = 'ALICELIB' AND "
                                                         "DBXATR = 'IX' AND DBXFIL = 'LEDGERX%1'")
                                              .arg(number)),
             tamper.isEmpty() ? QStringList{QStringLiteral("LEDGERX%1").arg(number)} : QStringList());
}

// A build's log is found by the id YKCRTIDX gives it; -1 is every unbuilt row's, so a
// build that gets no id of its own must not run and log under it.
void tst_IndexHostCommands::buildWithoutALogIdChangesNothing()
{
    // Row 991 starts with LOGID -1 and status UNKNOWN.
    auto session = client();
    QVERIFY(session);
    QCOMPARE(session
                 ->execute(QStringLiteral("INSERT INTO YKIXMIDX VALUES(1, 991, -1, CURRENT TIMESTAMP, 'UNKNOWN', 'ITEMLOG', "
                                          "'SAMPLE', 'ITEM', 'SAMPLE', 'B', '', 'CATEGORY ASC', 'CREATE INDEX "
                                          "SAMPLE/ITEMLOG ON SAMPLE/ITEM(CATEGORY ASC)')"),
                           QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // system.db holds the IDGEN table that hands out ids.
    const QString ids = host().dataDir() + QStringLiteral("/system.db");
    ResultTable kept;
    ResultTable ignored;
    SqlError failure;
    // The current LASTID is saved, then every IDGEN row deleted, so YKCRTIDX can get no id for
    // this build.
    QVERIFY(SqliteConnection::runOnce(ids, QStringLiteral("SELECT LASTID FROM IDGEN"), {}, &kept, &failure));
    QVERIFY(SqliteConnection::runOnce(ids, QStringLiteral("DELETE FROM IDGEN"), {}, &ignored, &failure));
    const QStringList messages = session->command(QStringLiteral("CALL PGM(YKCRTIDX) PARM('991' *NO)")).messages;
    // The saved LASTID is put back before any QCOMPARE below, because a failing comparison returns
    // from the test and would leave IDGEN empty for later tests.
    QVERIFY(SqliteConnection::runOnce(ids, QStringLiteral("INSERT INTO IDGEN VALUES (?)"), {kept.rows.value(0).value(0)},
                                      &ignored, &failure));
    // The build is refused with one message.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(rows(QStringLiteral("QSYS"),
                  QStringLiteral("SELECT COUNT(*) FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND DBXFIL = 'ITEMLOG'")),
             QStringList{"0"});
    // The row keeps LOGID -1 and status UNKNOWN, and no log row was written under a negative id.
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT LOGID, IDXSTS FROM YKIXMIDX WHERE IDXID = 991")),
             QStringList{"-1|UNKNOWN"});
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKIXMLOG WHERE LOGID < 0")),
             QStringList{"0"});
}

QTEST_MAIN(tst_IndexHostCommands)
#include "tst_IndexHostCommands.moc"
