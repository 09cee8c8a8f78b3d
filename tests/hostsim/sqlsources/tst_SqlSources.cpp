/*
 * Exercises a host simulator that runs in-process from a temporary directory, over real signed-on
 * sessions. It covers listing the SQL embedded in objects, listing objects by type, job-scoped
 * file overrides, creating source files and retrieving queries into their members, member lists,
 * and clearing libraries. initTestCase builds and starts the host once, and every slot then signs
 * on its own client through signedOnClient. All slots share one host, so rows that one slot writes
 * stay visible to the slots that run after it.
 */
#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"
#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The one user added in initTestCase; every session signs on with these.
const QString user = QStringLiteral("SRCUSER");
const QString password = QStringLiteral("Src-pass1");

} // namespace

// The host's objects that hold SQL and the commands that read them, over real sessions.
class tst_SqlSources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listingOfEmbeddedSql();
    void listingErrors_data();
    void listingErrors();
    void objectsAreListedAndCatalogued();
    void overrideReadsOneMemberOfItsJob();
    void overrideErrors();
    void sourceFilesAndRetrievedQueries();
    void clearLibrary();

private:
    // Returns null when either the connection or the sign-on fails, so each caller has to QVERIFY
    // the pointer before using it.
    std::unique_ptr<HostClient> signedOnClient();
    // Sends a listing command through YKSPDSPCMD with its length in characters and QSYSPRT as the
    // printer file; the printed lines come back in the first column.
    CallReply listing(HostClient &client, const QString &command);

    // Declared before m_host, so the host is destroyed before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

// initHost lays out a fresh host in the temporary path and reports why it failed through error.
// The simulator is then opened on that path, given the user and started.
void tst_SqlSources::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->start());
}

std::unique_ptr<HostClient> tst_SqlSources::signedOnClient()
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

CallReply tst_SqlSources::listing(HostClient &client, const QString &command)
{
    return client.call(QStringLiteral("YKSPDSPCMD"),
                       {{QStringLiteral("LEN"), Wire::RemoteShort, 2, command.size()},
                        {QStringLiteral("CMD"), Wire::RemoteChar, 256, command},
                        {QStringLiteral("FILE"), Wire::RemoteChar, 10, QStringLiteral("QSYSPRT")}});
}

void tst_SqlSources::listingOfEmbeddedSql()
{
    const auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = listing(*client, QStringLiteral("PRTSQLINF OBJ(SAMPLE/ORDPGM) OBJTYPE(*PGM)"));
    QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'\n')));
    QCOMPARE(reply.fields.value(0).name.trimmed(), QStringLiteral("DATA"));
    const QStringList lines = reply.column(0);
    QCOMPARE(lines.value(1), QStringLiteral("Object name...............SAMPLE/ORDPGM"));
    QCOMPARE(lines.value(2), QStringLiteral("Object type...............*PGM"));
    // The third expected element is lines.value(5) itself, so it always matches. That line carries
    // a timestamp and is checked by its prefix below.
    QCOMPARE(lines.mid(3, 3),
             (QStringList{"010 DECLARE C1 CURSOR FOR SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS",
                          "+    WHERE CUSTNO = : H AND STATUS = : H ORDER BY TOTAL DESC",
                          lines.value(5)}));
    QVERIFY(lines.value(5).startsWith(QLatin1String("0  SQL4021 Access plan last saved on ")));
    // Lines beginning with "+" continue the statement above them.
    QVERIFY(lines.contains(QStringLiteral("+    : H")));
    QVERIFY(lines.contains(QStringLiteral("050 EXECUTE IMMEDIATE : H")));
    // An object without SQL prints its headings alone.
    QVERIFY(m_host->query(HostSimulator::dataLibrary(),
                          QStringLiteral("INSERT INTO YKOBJCAT VALUES ('QGPL', 'NOSQL', '*PGM', 'RPGLE', '')"))
                .ok);
    // The catalog row goes in through the simulator directly, not through the session. Three
    // records means the headings alone.
    QCOMPARE(listing(*client, QStringLiteral("PRTSQLINF OBJ(QGPL/NOSQL) OBJTYPE(*PGM)")).records.size(), 3);
}

void tst_SqlSources::listingErrors_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // The lookup is by name and type together, so an existing program requested as *SRVPGM still
    // gives CPF9801. A command that is not a listing and a type outside the accepted set each give
    // their own message.
    QTest::newRow("no such object") << "PRTSQLINF OBJ(SAMPLE/NOPGM) OBJTYPE(*PGM)" << "CPF9801";
    QTest::newRow("other type") << "PRTSQLINF OBJ(SAMPLE/ORDPGM) OBJTYPE(*SRVPGM)" << "CPF9801";
    QTest::newRow("not a listing") << "DSPLIB LIB(SAMPLE)" << "CPF3342";
    QTest::newRow("bad type") << "PRTSQLINF OBJ(SAMPLE/ORDPGM) OBJTYPE(*FILE)" << "CPD0084";
}

void tst_SqlSources::listingErrors()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    const auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = listing(*client, command);
    // On failure the reply holds no records and exactly one message, which begins with the
    // expected code.
    QVERIFY(reply.records.isEmpty());
    QCOMPARE(reply.messages.size(), 1);
    QVERIFY2(reply.messages.first().startsWith(message), qPrintable(reply.messages.first()));
}

void tst_SqlSources::objectsAreListedAndCatalogued()
{
    const auto client = signedOnClient();
    QVERIFY(client);
    // SAMPLE holds exactly one object of each of these five types, and YKLSTOBJ returns only the
    // names of the type it was asked for.
    for (const auto &[type, name] : {std::pair{"*PGM", "ORDPGM"}, std::pair{"*SRVPGM", "CUSTSRV"},
                                     std::pair{"*SQLPKG", "ORDPKG"}, std::pair{"*QRYDFN", "CUSTQRY"},
                                     std::pair{"*QMQRY", "ORDQM"}}) {
        const CallReply reply = client->call(QStringLiteral("YKLSTOBJ"),
                                             {{QStringLiteral("LIBRARY"), Wire::RemoteChar, 10, QStringLiteral("SAMPLE")},
                                              {QStringLiteral("OBJTYPE"), Wire::RemoteChar, 10, QLatin1String(type)}});
        QCOMPARE(reply.column(0), QStringList{QLatin1String(name)});
    }
    // Among SAMPLE's catalog entries of type 'S', QSQLSRC is the only one, and its attribute is
    // PF.
    const CallReply files = client->select(QStringLiteral("SELECT DBXFIL, DBXATR FROM QSYS/QADBXREF WHERE DBXTYP = 'S' AND DBXLIB = 'SAMPLE'"));
    QCOMPARE(files.column(0), QStringList{"QSQLSRC"});
    QCOMPARE(files.column(1), QStringList{"PF"});
}

void tst_SqlSources::overrideReadsOneMemberOfItsJob()
{
    const auto client = signedOnClient();
    const auto other = signedOnClient();
    QVERIFY(client && other);
    // Two sessions are two jobs. With OVRSCOPE(*JOB) the name SRCFILE points at member ITEMSALE of
    // SAMPLE/QSQLSRC for this job only.
    QCOMPARE(client->command(QStringLiteral("OVRDBF FILE(SRCFILE) TOFILE(SAMPLE/QSQLSRC) MBR(ITEMSALE) SECURE(*YES) "
                                            "OVRSCOPE(*JOB) OPNSCOPE(*JOB)"))
                 .messages,
             QStringList());
    // The select reads the member's two source lines, in order.
    QCOMPARE(client->select(QStringLiteral("SELECT SRCDTA AS DATA FROM SRCFILE")).column(0),
             (QStringList{"SELECT ITEMNO, SUM(QTY) FROM SAMPLE/ORDERLINE", "GROUP BY ITEMNO;"}));
    // Another job has no such override.
    QVERIFY(!other->select(QStringLiteral("SELECT SRCDTA FROM SRCFILE")).messages.isEmpty());
    QCOMPARE(client->command(QStringLiteral("DLTOVR FILE(SRCFILE) LVL(*JOB)")).messages, QStringList());
    // Once the override is deleted, SRCFILE resolves to nothing in this job either.
    QVERIFY(!client->select(QStringLiteral("SELECT SRCDTA FROM SRCFILE")).messages.isEmpty());
}

void tst_SqlSources::overrideErrors()
{
    const auto client = signedOnClient();
    QVERIFY(client);
    const QStringList missingMember =
        client->command(QStringLiteral("OVRDBF FILE(SRCFILE) TOFILE(SAMPLE/QSQLSRC) MBR(NOSUCH)")).messages;
    // CPF3141: the source file exists but has no such member.
    QVERIFY(missingMember.value(0).startsWith(QLatin1String("CPF3141")));
    const QStringList notSource =
        client->command(QStringLiteral("OVRDBF FILE(SRCFILE) TOFILE(SAMPLE/ORDERS) MBR(ORDERS)")).messages;
    // A data file is not accepted as a source file and is reported as not found.
    QVERIFY(notSource.value(0).startsWith(QLatin1String("CPF9812")));
    // Both overrides above were refused, so this job has none to delete, which gives CPF9841.
    QVERIFY(client->command(QStringLiteral("DLTOVR FILE(SRCFILE) LVL(*JOB)")).messages.value(0).startsWith(
        QLatin1String("CPF9841")));
}

void tst_SqlSources::sourceFilesAndRetrievedQueries()
{
    const auto client = signedOnClient();
    QVERIFY(client);
    QCOMPARE(client->command(QStringLiteral("CRTSRCPF FILE(QGPL/MYSRC) RCDLEN(92)")).messages, QStringList());
    // Creating the same source file a second time gives CPF5813.
    QVERIFY(client->command(QStringLiteral("CRTSRCPF FILE(QGPL/MYSRC) RCDLEN(92)")).messages.value(0).startsWith(
        QLatin1String("CPF5813")));
    // Catalog values are blank-padded, so the blanks are removed before comparing type S and
    // attribute PF.
    QCOMPARE(client->select(QStringLiteral("SELECT DBXTYP, DBXATR FROM QSYS/QADBXREF WHERE DBXLIB = 'QGPL' AND "
                                           "DBXFIL = 'MYSRC'"))
                 .records.value(0)
                 .mid(0, 2)
                 .replaceInStrings(QStringLiteral(" "), QString()),
             (QStringList{"S", "PF"}));
    // A Query Manager query is not a query definition, and the other way round.
    QVERIFY(client->command(QStringLiteral("RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(QGPL/MYSRC) SRCMBR(A) "
                                           "ALWQRYDFN(*ONLY)"))
                .messages.value(0)
                .startsWith(QLatin1String("CPF9801")));
    // ORDQM goes into member A; CUSTQRY, a query definition, is accepted into member B only with
    // ALWQRYDFN(*YES).
    QCOMPARE(client->command(QStringLiteral("RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(QGPL/MYSRC) SRCMBR(A) ALWQRYDFN(*NO)"))
                 .messages,
             QStringList());
    QCOMPARE(client->command(QStringLiteral("RTVQMQRY QMQRY(SAMPLE/CUSTQRY) SRCFILE(QGPL/MYSRC) SRCMBR(B) "
                                            "ALWQRYDFN(*YES)"))
                 .messages,
             QStringList());
    const QStringList lines =
        client->select(QStringLiteral("SELECT SRCDTA FROM QGPL/MYSRC WHERE SRCMBR = 'A' ORDER BY SRCSEQ")).column(0);
    // Member A begins with one line starting H and one starting V; mid(2) skips both, leaving the
    // query text split over the remaining lines.
    QCOMPARE(lines.value(0).left(1), QStringLiteral("H"));
    QCOMPARE(lines.value(1).left(1), QStringLiteral("V"));
    QCOMPARE(lines.mid(2).join(u' '),
             QStringLiteral("SELECT ORDERNO, CUSTNO, TOTAL FROM SAMPLE/ORDERS WHERE STATUS = 'O' AND TOTAL > 500 "
                            "ORDER BY TOTAL DESC"));
    // OUTMBR(*FIRST *REPLACE) overwrites QTEMP/MBRLIST, so the second listing below shows only
    // ITEM, not A and B as well.
    QCOMPARE(client->command(QStringLiteral("DSPFD FILE(QGPL/MYSRC) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) "
                                            "OUTFILE(QTEMP/MBRLIST) OUTMBR(*FIRST *REPLACE)"))
                 .messages,
             QStringList());
    QCOMPARE(client->select(QStringLiteral("SELECT MLNAME FROM QTEMP/MBRLIST")).column(0), (QStringList{"A", "B"}));
    // A data file still has the one member named after it.
    QCOMPARE(client->command(QStringLiteral("DSPFD FILE(SAMPLE/ITEM) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) "
                                            "OUTFILE(QTEMP/MBRLIST) OUTMBR(*FIRST *REPLACE)"))
                 .messages,
             QStringList());
    QCOMPARE(client->select(QStringLiteral("SELECT MLNAME FROM QTEMP/MBRLIST")).column(0), QStringList{"ITEM"});
    // Removes the source file so that no other slot sees it.
    QCOMPARE(client->command(QStringLiteral("DLTF FILE(QGPL/MYSRC)")).messages, QStringList());
}

void tst_SqlSources::clearLibrary()
{
    const auto client = signedOnClient();
    QVERIFY(client);
    // QTEMP belongs to this job; QGPL gets a table and a view that depends on it.
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QTEMP/SCRATCH (A INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
    QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QGPL/DOOMED (A INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
    QCOMPARE(client->execute(QStringLiteral("CREATE VIEW QGPL/DOOMEDV AS SELECT A FROM QGPL/DOOMED"),
                             QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // Clearing QTEMP drops SCRATCH but leaves QGPL's table there and still empty.
    QCOMPARE(client->command(QStringLiteral("CLRLIB LIB(QTEMP)")).messages, QStringList());
    QVERIFY(!client->select(QStringLiteral("SELECT A FROM QTEMP/SCRATCH")).messages.isEmpty());
    QCOMPARE(client->select(QStringLiteral("SELECT COUNT(*) FROM QGPL/DOOMED")).column(0), QStringList{"0"});
    // The library name is also accepted without the LIB keyword. Afterwards QGPL has no catalog
    // rows left, the view included.
    QCOMPARE(client->command(QStringLiteral("CLRLIB QGPL")).messages, QStringList());
    QVERIFY(!client->select(QStringLiteral("SELECT A FROM QGPL/DOOMED")).messages.isEmpty());
    QCOMPARE(client->select(QStringLiteral("SELECT COUNT(*) FROM QSYS/QADBXREF WHERE DBXLIB = 'QGPL'")).column(0),
             QStringList{"0"});
    // The product's data library cannot be cleared (CPF2169), and a library that does not exist
    // gives CPF2110.
    QVERIFY(client->command(QStringLiteral("CLRLIB LIB(YKDATA)")).messages.value(0).startsWith(QLatin1String("CPF2169")));
    QVERIFY(client->command(QStringLiteral("CLRLIB LIB(NOLIB)")).messages.value(0).startsWith(QLatin1String("CPF2110")));
    // The sample library's objects are still there.
    QCOMPARE(client->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE/ITEM")).column(0), QStringList{"1000"});
}

// Runs the slots with a non-GUI application, in declaration order, after initTestCase.
QTEST_GUILESS_MAIN(tst_SqlSources)
#include "tst_SqlSources.moc"
