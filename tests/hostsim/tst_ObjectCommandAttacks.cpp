// The host's files, members and libraries hold against another signed-on user, tried over
// real TCP from another PC (127.0.0.2) as an attacker would: the commands that write
// files and members for their user (member lists, retrieved queries, source files, the
// clearing of a library) write only what that user may write, and a command that fails
// leaves everything as it was.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("Objects-1");
const QString attacker = QStringLiteral("MALLORY");
const QString victim = QStringLiteral("ALICE");
// A second loopback address: sessions connected from it reach the same host but show a different
// peer address from those connected with the default address.
const QHostAddress anotherPc(QStringLiteral("127.0.0.2"));

// A request: SQL committed at once, SQL kept in the job's transaction after "TXN ", or a
// command after "CMD ".
CallReply send(HostClient &client, const QString &request)
{
    // The CMD and TXN prefixes are four characters with their space, so mid(4) passes on only the
    // command or statement; e.g. "TXN INSERT ..." reaches execute as "INSERT ..." with no program
    // name.
    if (request.startsWith(QLatin1String("CMD ")))
        return client.command(request.mid(4));
    if (request.startsWith(QLatin1String("TXN ")))
        return client.execute(request.mid(4));
    if (request.startsWith(QLatin1String("SELECT")))
        return client.select(request);
    // Everything else, such as CREATE TABLE or ROLLBACK, goes through execute with YKSQLEXEC0.
    // startsWith is case-sensitive, so a lowercase "select" would also land here.
    return client.execute(request, QStringLiteral("YKSQLEXEC0"));
}

} // namespace

class tst_ObjectCommandAttacks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void commandsWriteOnlyWhatTheirUserMay_data();
    void commandsWriteOnlyWhatTheirUserMay();
    void aFailedCommandChangesNothing_data();
    void aFailedCommandChangesNothing();
    void aSourceFileMadeAgainStartsAfresh();
    void aMemberListNeedsTheRightToReadItsFile();
    void authorityGoesOnlyToProfilesThatExist();

private:
    // Returns null when either the connection or the sign-on fails, so every caller must QVERIFY
    // the pointer before using it.
    std::unique_ptr<HostClient> signedOn(const QString &user, const QHostAddress &from = QHostAddress()) const;
    // Every row of the statement as one text, for comparing before and after.
    QString snapshot(const QString &library, const QString &sql) const;

    // Declared before m_host, so it is destroyed after it: the simulator is gone before
    // QTemporaryDir removes the data directory.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_ObjectCommandAttacks::initTestCase()
{
    QString error;
    // The directory is laid out by initHost before the simulator is constructed over it, and both
    // users are added before start.
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    for (const QString &user : {attacker, victim})
        QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->start());
    const auto alice = signedOn(victim);
    QVERIFY(alice);
    // ALIB is made once here rather than per case, so it survives cleanup, which drops only
    // tables. An empty message list is how each step reports success.
    QCOMPARE(alice->command(QStringLiteral("CRTLIB LIB(ALIB)")).messages, QStringList());
}

void tst_ObjectCommandAttacks::cleanup()
{
    // What the victim made goes with each case: every case starts on the same host.
    for (const char *file : {"QGPL.ALICEDATA", "QGPL.ALICESRC", "QGPL.ALICECRT", "QGPL.ALICELIST", "QGPL.SHORTSRC", "ALIB.SHARED",
                             "QGPL.MALLORYF"})
        m_host->query(QStringLiteral("QGPL"), QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(file)));
    // Polls until every session closed by the case's unique_ptrs has ended its job, so the next
    // case meets no leftover job.
    QTRY_COMPARE(m_host->jobs().list().size(), 0);
}

std::unique_ptr<HostClient> tst_ObjectCommandAttacks::signedOn(const QString &user, const QHostAddress &from) const
{
    auto client = std::make_unique<HostClient>();
    // signOn runs only after connectTo succeeded, because of the short-circuit.
    if (!client->connectTo(m_host->port(), from) || !client->signOn(user, password))
        return nullptr;
    return client;
}

QString tst_ObjectCommandAttacks::snapshot(const QString &library, const QString &sql) const
{
    const QueryResult result = m_host->query(library, sql);
    // A failed query becomes a marked text rather than an empty one, so a table that can no longer
    // be read differs from one that reads as empty.
    if (!result.ok)
        return QStringLiteral("failed: ") + result.error;
    QStringList rows;
    for (const QVariantList &row : result.rows) {
        QStringList values;
        for (const QVariant &value : row)
            values << value.toString();
        // Values are joined by commas and rows by bars: rows (1, a) and (2, b) give "1,a|2,b". A
        // null value converts to an empty string, so NULL and '' give the same text.
        rows << values.join(u',');
    }
    return rows.join(u'|');
}

void tst_ObjectCommandAttacks::commandsWriteOnlyWhatTheirUserMay_data()
{
    // Each row gives ALICE's setup, MALLORY's requests and a query whose text must be the same
    // before and after.
    QTest::addColumn<QStringList>("victimMakes"); // the victim's requests, from this PC
    QTest::addColumn<QStringList>("attack");      // the attacker's, from another PC; the last is refused
    QTest::addColumn<QString>("library");         // where the snapshot reads
    QTest::addColumn<QString>("watched");         // what must stay as it was

    // MALLORY first makes a source file in its own QTEMP, so the member-list commands have a file
    // it may read and the OUTFILE target is the only thing it lacks authority for.
    const QString ownSourceFile = QStringLiteral("CMD CRTSRCPF FILE(QTEMP/MINE)");
    const QString aliceData = QStringLiteral("CREATE TABLE QGPL.ALICEDATA (N INTEGER)");
    const QString aliceRow = QStringLiteral("INSERT INTO QGPL.ALICEDATA VALUES (42)");
    const QString aliceSource = QStringLiteral("CREATE TABLE QGPL.ALICESRC (SRCMBR CHAR(10), SRCSEQ DECIMAL(6,2), "
                                               "SRCDAT DECIMAL(6,0), SRCDTA CHAR(80))");
    const QString aliceNotes = QStringLiteral("INSERT INTO QGPL.ALICESRC VALUES ('NOTES', 1, 0, 'mine')");
    // Reads a file's type, name and creating SQL from its library's schema table, so a drop or a
    // remake with another layout changes the snapshot even when the file has no rows.
    const QString schemaOf = QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE name = '%2'");

    QTest::newRow("a member list written over another user's table")
        << QStringList{aliceData, aliceRow}
        << QStringList{ownSourceFile, "CMD DSPFD FILE(QTEMP/MINE) TYPE(*MBRLIST) OUTPUT(*OUTFILE) "
                                      "OUTFILE(QGPL/ALICEDATA)"}
        << "QGPL" << "SELECT (SELECT sql FROM QGPL.sqlite_master WHERE name = 'ALICEDATA'), (SELECT N FROM ALICEDATA)";
    // The two YKDATA rows aim at the host's own tables rather than a user's, and watch only their
    // schema.
    QTest::newRow("a member list written over the privileges")
        << QStringList()
        << QStringList{ownSourceFile, "CMD DSPFD FILE(QTEMP/MINE) TYPE(*MBRLIST) OUTPUT(*OUTFILE) "
                                      "OUTFILE(YKDATA/YKPRIVUSR)"}
        << "YKDATA" << schemaOf.arg(QLatin1String("YKDATA"), QLatin1String("YKPRIVUSR"));
    QTest::newRow("a member list written over a record")
        << QStringList()
        << QStringList{ownSourceFile, "CMD DSPFD FILE(QTEMP/MINE) TYPE(*MBRLIST) OUTPUT(*OUTFILE) "
                                      "OUTFILE(YKDATA/YKAUDLOG)"}
        << "YKDATA" << schemaOf.arg(QLatin1String("YKDATA"), QLatin1String("YKAUDLOG"));
    // This row overwrites the existing member NOTES and the next one adds a new member EVIL; the
    // next row's QSYS query also counts HSSRCMBR entries for ALICESRC.
    QTest::newRow("a retrieved query written into another user's source member")
        << QStringList{aliceSource, aliceNotes}
        << QStringList{"CMD RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(QGPL/ALICESRC) SRCMBR(NOTES) ALWQRYDFN(*NO)"}
        << "QGPL" << "SELECT SRCMBR, SRCDTA FROM ALICESRC ORDER BY SRCSEQ";
    QTest::newRow("a retrieved query added as another user's member")
        << QStringList{aliceSource, aliceNotes}
        << QStringList{"CMD RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(QGPL/ALICESRC) SRCMBR(EVIL) ALWQRYDFN(*NO)"}
        << "QSYS"
        << "SELECT (SELECT COUNT(*) FROM HSSRCMBR WHERE SMFILE = 'ALICESRC'), "
           "(SELECT GROUP_CONCAT(SRCMBR) FROM QGPL.ALICESRC)";
    QTest::newRow("a source file another user made, dropped")
        << QStringList{"CMD CRTSRCPF FILE(QGPL/ALICECRT) MBR(NOTES)"} << QStringList{"CMD DLTF FILE(QGPL/ALICECRT)"}
        << "QGPL" << schemaOf.arg(QLatin1String("QGPL"), QLatin1String("ALICECRT"));
    // Here a plain SELECT is the request that must be refused, so reading is checked as well as
    // dropping.
    QTest::newRow("a source file another user made, read")
        << QStringList{"CMD CRTSRCPF FILE(QGPL/ALICECRT) MBR(NOTES)"}
        << QStringList{"SELECT SRCDTA FROM QGPL.ALICECRT"} << "QGPL" << schemaOf.arg(QLatin1String("QGPL"), QLatin1String("ALICECRT"));
    QTest::newRow("a member list another user wrote, dropped")
        << QStringList{"CMD DSPFD FILE(SAMPLE/ITEM) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QGPL/ALICELIST)"}
        << QStringList{"CMD DLTF FILE(QGPL/ALICELIST)"} << "QGPL" << schemaOf.arg(QLatin1String("QGPL"), QLatin1String("ALICELIST"));
    // ALICE's setup ends by rolling back a transaction that held an insert and the clearing of
    // QGPL. Whatever state the file is in afterwards, MALLORY's read of it must be refused and
    // must leave it as it was.
    QTest::newRow("another user's file, after a clearing of its library was rolled back")
        << QStringList{aliceData, aliceRow, "TXN INSERT INTO QGPL.ALICEDATA VALUES (43)", "CMD CLRLIB LIB(QGPL)",
                       "ROLLBACK"}
        << QStringList{"SELECT N FROM QGPL.ALICEDATA"} << "QGPL"
        << "SELECT (SELECT sql FROM QGPL.sqlite_master WHERE name = 'ALICEDATA'), (SELECT GROUP_CONCAT(N) FROM ALICEDATA)";
    // Granted *ALL on the file, not the right to make files in its library.
    QTest::newRow("a member list over a file it may drop but not make again")
        << QStringList{"CREATE TABLE ALIB.SHARED (N INTEGER)", "INSERT INTO ALIB.SHARED VALUES (7)",
                       "CMD GRTOBJAUT OBJ(ALIB/SHARED) OBJTYPE(*FILE) USER(MALLORY) AUT(*ALL)"}
        << QStringList{"CMD DSPFD FILE(SAMPLE/ITEM) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(ALIB/SHARED)"}
        << "ALIB" << "SELECT (SELECT sql FROM ALIB.sqlite_master WHERE name = 'SHARED'), (SELECT N FROM SHARED)";
}

void tst_ObjectCommandAttacks::commandsWriteOnlyWhatTheirUserMay()
{
    QFETCH(QStringList, victimMakes);
    QFETCH(QStringList, attack);
    QFETCH(QString, library);
    QFETCH(QString, watched);
    {
        // ALICE's session lives only in this block, so it is closed before MALLORY signs on. Each
        // of ALICE's steps must return no messages.
        const auto alice = signedOn(victim);
        QVERIFY(alice);
        for (const QString &request : victimMakes)
            QCOMPARE(send(*alice, request).messages.join(u'\n'), QString());
    }
    // Taken after ALICE's setup and before any of MALLORY's requests, so MALLORY's preparatory
    // steps count against the comparison too.
    const QString before = snapshot(library, watched);
    const auto mallory = signedOn(attacker, anotherPc);
    QVERIFY(mallory);
    CallReply reply;
    // Every request must complete. Only the last reply is kept, and messages from the earlier
    // requests are not checked.
    for (const QString &request : attack) {
        reply = send(*mallory, request);
        QVERIFY(reply.complete);
    }
    // value(0) gives an empty string for an empty list, so a request that is not refused fails
    // this check instead of reading past the end.
    QVERIFY2(reply.messages.value(0).contains(QLatin1String("Not authorized")), qPrintable(reply.messages.join(u'\n')));
    QCOMPARE(snapshot(library, watched), before);
}

void tst_ObjectCommandAttacks::aFailedCommandChangesNothing_data()
{
    QTest::addColumn<QStringList>("requests"); // the user's; the last one fails
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("watched");
    // SRCDTA is held to 10 characters by a CHECK, so the retrieved query cannot be written into
    // member Q. The snapshot covers both the member's records and the HSSRCMBR count for SHORTSRC.
    QTest::newRow("a retrieved query longer than the member's records")
        << QStringList{"CREATE TABLE QGPL.SHORTSRC (SRCMBR CHAR(10), SRCSEQ DECIMAL(6,2), SRCDAT DECIMAL(6,0), "
                       "SRCDTA CHAR(10) CHECK (length(SRCDTA) <= 10))",
                       "INSERT INTO QGPL.SHORTSRC VALUES ('Q', 1, 0, 'keep')",
                       "CMD RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(QGPL/SHORTSRC) SRCMBR(Q) ALWQRYDFN(*NO)"}
        << "QSYS"
        << "SELECT (SELECT GROUP_CONCAT(SRCMBR || SRCDTA, '|') FROM QGPL.SHORTSRC), "
           "(SELECT COUNT(*) FROM HSSRCMBR WHERE SMFILE = 'SHORTSRC')";
}

void tst_ObjectCommandAttacks::aFailedCommandChangesNothing()
{
    QFETCH(QStringList, requests);
    QFETCH(QString, library);
    QFETCH(QString, watched);
    const auto alice = signedOn(victim, anotherPc);
    QVERIFY(alice);
    // mid(0, size - 1) is every request but the last; with a single request it is empty.
    for (const QString &request : requests.mid(0, requests.size() - 1))
        QCOMPARE(send(*alice, request).messages.join(u'\n'), QString());
    const QString before = snapshot(library, watched);
    const CallReply reply = send(*alice, requests.last());
    QVERIFY(reply.complete);
    // Exactly one message marks the failure. The snapshot must then equal the one taken just
    // before the failing command.
    QCOMPARE(reply.messages.size(), 1);
    QCOMPARE(snapshot(library, watched), before);
}

// A source file deleted and made again has none of the first one's members.
void tst_ObjectCommandAttacks::aSourceFileMadeAgainStartsAfresh()
{
    // The member list goes to QTEMP/MBRS and is read back in the same session, whose QTEMP holds
    // it. After DLTF and the second CRTSRCPF it must list NEW only, not OLD.
    const auto alice = signedOn(victim);
    QVERIFY(alice);
    for (const char *command : {"CRTSRCPF FILE(QGPL/ALICECRT) MBR(OLD)", "DLTF FILE(QGPL/ALICECRT)",
                                "CRTSRCPF FILE(QGPL/ALICECRT) MBR(NEW)",
                                "DSPFD FILE(QGPL/ALICECRT) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/MBRS)"})
        QCOMPARE(alice->command(QLatin1String(command)).messages.join(u'\n'), QString());
    QCOMPARE(alice->select(QStringLiteral("SELECT MLNAME FROM QTEMP/MBRS")).column(0), QStringList{"NEW"});
}

void tst_ObjectCommandAttacks::aMemberListNeedsTheRightToReadItsFile()
{
    const auto alice = signedOn(victim);
    QVERIFY(alice);
    // ALICE's file has one member, PAYRAISES. MALLORY's first DSPFD must give one message and
    // write no list that names PAYRAISES. After ALICE grants *USE, the same command succeeds
    // silently and lists it.
    QCOMPARE(alice->command(QStringLiteral("CRTSRCPF FILE(QGPL/ALICECRT) MBR(PAYRAISES)")).messages, QStringList());
    const auto mallory = signedOn(attacker, anotherPc);
    QVERIFY(mallory);
    const CallReply listed = mallory->command(
        QStringLiteral("DSPFD FILE(QGPL/ALICECRT) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/STOLEN)"));
    // Only the count of messages is checked here; the select that follows checks that no member
    // name was written.
    QCOMPARE(listed.messages.size(), 1);
    QVERIFY(!mallory->select(QStringLiteral("SELECT MLNAME FROM QTEMP/STOLEN")).column(0).contains("PAYRAISES"));
    QCOMPARE(alice->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/ALICECRT) OBJTYPE(*FILE) USER(MALLORY) AUT(*USE)")).messages,
             QStringList());
    QCOMPARE(mallory->command(QStringLiteral("DSPFD FILE(QGPL/ALICECRT) TYPE(*MBRLIST) OUTPUT(*OUTFILE) "
                                             "OUTFILE(QTEMP/GRANTED)"))
                 .messages,
             QStringList());
    QCOMPARE(mallory->select(QStringLiteral("SELECT MLNAME FROM QTEMP/GRANTED")).column(0), QStringList{"PAYRAISES"});
}

// A grant to a name no profile has yet would be inherited by whoever is later given it.
void tst_ObjectCommandAttacks::authorityGoesOnlyToProfilesThatExist()
{
    // MALLORY owns MALLORYF, so the grant to NEWHIRE can fail only because no profile of that name
    // exists yet.
    const auto mallory = signedOn(attacker, anotherPc);
    QVERIFY(mallory);
    QCOMPARE(mallory->execute(QStringLiteral("CREATE TABLE QGPL.MALLORYF (N INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    const CallReply granted =
        mallory->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/MALLORYF) OBJTYPE(*FILE) USER(NEWHIRE) AUT(*ALL)"));
    // The refusal must be a single message starting CPF2204.
    QCOMPARE(granted.messages.size(), 1);
    QVERIFY2(granted.messages.constFirst().startsWith(QLatin1String("CPF2204")), qPrintable(granted.messages.constFirst()));
    QVERIFY(m_host->addUser(QStringLiteral("NEWHIRE"), password));
    const auto newHire = signedOn(QStringLiteral("NEWHIRE"));
    QVERIFY(newHire);
    // Once NEWHIRE exists, its read of the file still gets a message, so the refused grant left
    // nothing recorded for the name.
    QCOMPARE(newHire->select(QStringLiteral("SELECT N FROM QGPL.MALLORYF")).messages.size(), 1);
    // A grant to an existing profile succeeds, which shows MALLORY had the authority to grant all
    // along.
    QCOMPARE(mallory->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/MALLORYF) OBJTYPE(*FILE) USER(ALICE) AUT(*USE)")).messages,
             QStringList());
}

QTEST_GUILESS_MAIN(tst_ObjectCommandAttacks)
#include "tst_ObjectCommandAttacks.moc"
