/*
 * Tests the host calls a tool makes through HostQuery: a select, a program call, and the writes
 * made by HostQuery::execute, HostQuery::command, UnitOfWork and TGenId. It runs them against
 * ActiveHost, a simulated host with an open connection. initTestCase creates the PARTS table and
 * registers a program named YKPARTS that answers with rows, an output value or a server message.
 * init clears the log, so programsCalled and calls() hold only the current test's calls. Message
 * boxes are caught by the recorders, so the tests can count error boxes instead of showing them.
 */
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TGenId.h"
#include "hostaccess/UnitOfWork.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Application.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

namespace {

// Flattens each row's fields into a list, so whole result sets compare with QCOMPARE; an empty
// result gives an empty list.
QList<QStringList> allRows(const TBsResults &results)
{
    QList<QStringList> rows;
    for (int i = 0; i < results.rowCount(); ++i)
        rows.append(results.RowList().row(i).Fields());
    return rows;
}

const QString insertPart = QStringLiteral("INSERT INTO SAMPLE.PARTS VALUES ('nib', 40)");
const QString sendMessage = QStringLiteral("SNDPGMMSG MSG('written')");

enum class Write { Execute, Command, Unit, Id };

// One write of each kind a tool makes; true when it reports success.
bool write(Write kind, TBsComm *connection)
{
    // Each kind reports success its own way: the execute and command return values, the unit's
    // committed flag, and an id of zero or more from GetId.
    switch (kind) {
    case Write::Execute:
        return HostQuery::execute(connection, {insertPart});
    case Write::Command:
        return HostQuery::command(connection, {sendMessage});
    case Write::Unit:
        return UnitOfWork::run(connection, {insertPart}).committed;
    case Write::Id:
        return TGenId(connection).GetId() >= 0;
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace

// The calls a tool makes through HostQuery and the queues: the rows of a select or of
// a host program, and its writes, on the connection the tool was given.
class tst_HostQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void select_data();
    void select();
    void readsGoToTheGivenConnection();
    void call_data();
    void call();
    void writesGoToTheGivenConnection_data();
    void writesGoToTheGivenConnection();

private:
    // The simulated host and the connection handed to every call under test.
    ActiveHost m_host;
};

void tst_HostQuery::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    const QString lib = HostSimulator::sampleLibrary();
    QVERIFY(m_host.host().query(lib, QStringLiteral("CREATE TABLE PARTS (NAME CHAR(10), QTY INTEGER)")).ok);
    // The quantities 3, 10 and 12 make ORDER BY QTY give pen, ink, cap, and make QTY = 10 select
    // only ink.
    QVERIFY(
        m_host.host().query(lib, QStringLiteral("INSERT INTO PARTS VALUES ('pen', 3), ('ink', 10), ('cap', 12)")).ok);
    // What a reply carries back is the program's own: a record of the text sent, the
    // count of what it listed, or its message.
    m_host.host().registerProgram(QStringLiteral("YKPARTS"), [](ProgramCall &call) {
        // KIND arrives padded to its 10 characters, hence the trim.
        const QString kind = call.text(QStringLiteral("KIND")).trimmed();
        // The failing case: a server message and no records, so COUNT is never set.
        if (kind == QLatin1String("*NONE")) {
            call.sendServerMessage(QStringLiteral("CPF9898"), QStringLiteral("No such kind."));
            return;
        }
        // Two columns of 10 characters; each record echoes the kind sent beside a part name.
        call.describe({FieldDescription(QStringLiteral("KIND"), Wire::RemoteChar, 10),
                       FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 10)});
        call.addRecord({kind, QStringLiteral("pen")});
        call.addRecord({kind, QStringLiteral("ink")});
        // Out value read back through the COUNT parameter bound by the caller.
        call.setOutput(QStringLiteral("COUNT"), 2);
    });
}

void tst_HostQuery::init()
{
    m_host.clearLog();
}

void tst_HostQuery::select_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rowLimit");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("failed");
    const QString parts = QStringLiteral("SELECT NAME FROM SAMPLE.PARTS ORDER BY QTY");
    // A row limit of 0 returns every row; 2 stops after the first two in QTY order.
    QTest::newRow("every row") << parts << 0 << QList<QStringList>{{"pen"}, {"ink"}, {"cap"}} << false;
    QTest::newRow("up to the limit") << parts << 2 << QList<QStringList>{{"pen"}, {"ink"}} << false;
    QTest::newRow("the host refuses") << QStringLiteral("SELECT * FROM SAMPLE.NOSUCH") << 0 << QList<QStringList>()
                                      << true;
}

void tst_HostQuery::select()
{
    QFETCH(QString, sql);
    QFETCH(int, rowLimit);
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, failed);
    ModalRecorder boxes;
    // Dereferenced without a check, so select must return a result object even when the host
    // refuses.
    const std::unique_ptr<TBsResults> results = HostQuery::select(m_host.connection(), sql, rowLimit);
    QCOMPARE(allRows(*results), rows);
    QCOMPARE(results->callFailed(), failed);
    // A failure is the host's, shown once in its error box.
    QCOMPARE(boxes.errorTexts.size(), failed ? 1 : 0);
    const ReceivedCall call = m_host.host().calls().constLast();
    QCOMPARE(call.parameters.value(QStringLiteral("SQLSTMT")), sql);
    // The limit is sent as text, so 0 is sent as "0".
    QCOMPARE(call.parameters.value(QStringLiteral("ROWLIMIT")), QString::number(rowLimit));
}

// Another system connected beside it changes nothing of a tool's reads.
void tst_HostQuery::readsGoToTheGivenConnection()
{
    {
        // The second host lives only inside this block, so it is gone before the next test.
        ActiveHost other;
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        const QString sql = QStringLiteral("SELECT NAME FROM SAMPLE.PARTS WHERE QTY = 10");
        QCOMPARE(allRows(*HostQuery::select(m_host.connection(), sql)), QList<QStringList>{{"ink"}});
        TBsDescriptor parms;
        QString kind = QStringLiteral("*PEN");
        parms.DefineParm(QStringLiteral("KIND"), &kind, Wire::RemoteChar, 10, Wire::UsageIn);
        QCOMPARE(HostQuery::call(m_host.connection(), QStringLiteral("YKPARTS"), parms)->rowCount(), 2);
        // A select runs the host program YKSQLSEL, then the call runs YKPARTS; none of it goes to
        // the other host.
        QCOMPARE(m_host.programsCalled(), (QStringList{"YKSQLSEL", "YKPARTS"}));
        QVERIFY(other.programsCalled().isEmpty());
    }
}

void tst_HostQuery::call_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<qint32>("count");
    QTest::addColumn<bool>("failed");
    QTest::newRow("rows and an out value")
        << QStringLiteral("*WRITING") << QStringLiteral("*LIBL")
        << QList<QStringList>{{"*WRITING", "pen"}, {"*WRITING", "ink"}} << 2 << false;
    QTest::newRow("a library of its own") << QStringLiteral("*CAPS") << QStringLiteral("YKPGM")
                                          << QList<QStringList>{{"*CAPS", "pen"}, {"*CAPS", "ink"}} << 2 << false;
    QTest::newRow("the host's message") << QStringLiteral("*NONE") << QStringLiteral("*LIBL") << QList<QStringList>()
                                        << -1 << true;
}

void tst_HostQuery::call()
{
    QFETCH(QString, kind);
    QFETCH(QString, library);
    QFETCH(QList<QStringList>, rows);
    QFETCH(qint32, count);
    QFETCH(bool, failed);
    ModalRecorder boxes;
    QString sent = kind;
    // Bound by pointer in DefineParm, so the call writes COUNT back here; it stays -1 when the
    // host answers with a message.
    qint32 listed = -1;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("KIND"), &sent, Wire::RemoteChar, 10, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("COUNT"), &listed, Wire::RemoteLong, 4, Wire::UsageOut);
    // *LIBL rows use the overload without a library, yet the host still expects to see *LIBL, so
    // that overload sends *LIBL by default.
    const std::unique_ptr<TBsResults> results = library == QLatin1String("*LIBL")
        ? HostQuery::call(m_host.connection(), QStringLiteral("YKPARTS"), parms)
        : HostQuery::call(m_host.connection(), QStringLiteral("YKPARTS"), parms, library);
    QCOMPARE(allRows(*results), rows);
    QCOMPARE(listed, count);
    QCOMPARE(results->callFailed(), failed);
    // The error box was shown by the call itself, once.
    QCOMPARE(results->failureShown(), failed);
    QCOMPARE(boxes.errorTexts.size(), failed ? 1 : 0);
    const ReceivedCall call = m_host.host().calls().constLast();
    QCOMPARE(call.program, QStringLiteral("YKPARTS"));
    QCOMPARE(call.library, library);
    // Compared trimmed, since the host receives KIND padded to 10 characters.
    QCOMPARE(call.parameters.value(QStringLiteral("KIND")).trimmed(), kind);
}

void tst_HostQuery::writesGoToTheGivenConnection_data()
{
    QTest::addColumn<Write>("kind");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QStringList>("sent"); // statements, then commands
    QTest::addColumn<bool>("toldWithout"); // a box says so without a connection (the unit is quiet)
    const QString exec = QStringLiteral("YKSQLEXEC");
    // A queued statement is followed by a COMMIT, which is why YKSQLEXEC is called twice.
    const QStringList committed{insertPart, QStringLiteral("COMMIT")};
    QTest::newRow("queued statement") << Write::Execute << QStringList{exec, exec} << committed << true;
    QTest::newRow("command") << Write::Command << QStringList{QStringLiteral("YKCMD")} << QStringList{sendMessage}
                             << true;
    QTest::newRow("unit of work") << Write::Unit << QStringList{exec, exec} << committed << false;
    // A generated id runs YKGENID and sends no statement and no command.
    QTest::newRow("generated id") << Write::Id << QStringList{QStringLiteral("YKGENID")} << QStringList() << true;
}

// A write reaches the host over the connection handed to it; with none handed it
// fails without reaching any host.
void tst_HostQuery::writesGoToTheGivenConnection()
{
    QFETCH(Write, kind);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, sent);
    QFETCH(bool, toldWithout);
    BoxRecorder boxes;
    QVERIFY(write(kind, m_host.connection()));
    QCOMPARE(m_host.programsCalled(), programs);
    // Statements first, then commands, joined into one list.
    QCOMPARE(m_host.host().statements() + m_host.host().commands(), sent);
    // A successful write shows no box.
    QCOMPARE(boxes.texts, QStringList());

    m_host.clearLog();
    // With no connection the write fails, and the empty call log shows it reached no host.
    QVERIFY(!write(kind, nullptr));
    QVERIFY(m_host.host().calls().isEmpty());
    // A unit of work fails without a box; every other kind shows one.
    QCOMPARE(!boxes.texts.isEmpty(), toldWithout);
    // No input filter is left installed after the failed write.
    QVERIFY(!Application::inputFilter());
}

QTEST_MAIN(tst_HostQuery)
#include "tst_HostQuery.moc"
