/*
 * Tests the SQL runner against an active host fixture, where RUNLOG (integers) and RUNTEXT (short
 * text) are created once. Each queued statement goes out as its own call, through YKSQLEXEC or
 * through YKSQLEXEC0 when NoCommit is set. Under AutoCommit a COMMIT is sent last, and END stops
 * the queue. Further cases check that errors reach the caller with or without boxes, and that a
 * joblog window follows Details. They also cover a null connection, a connection lost mid-reply
 * that must leave nothing stored, and text outside Latin-1 that is refused before sending.
 */
#include "hostaccess/TRunSql.h"
#include "hostaccess/forms/TJoblogDetailsForm.h"
#include "platform/Application.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

namespace {

// Gathers the SQL parameter of every call the host received, in call order, so a case can compare
// exactly what was sent, COMMIT included.
QStringList sentTexts(HostSimulator &host)
{
    QStringList texts;
    for (const ReceivedCall &call : host.calls())
        texts.append(call.parameters.value(QStringLiteral("SQL")));
    return texts;
}

const QString insertOne = QStringLiteral("INSERT INTO SAMPLE.RUNLOG VALUES (1)");
const QString insertTwo = QStringLiteral("INSERT INTO SAMPLE.RUNLOG VALUES (2)");
const QString badStatement = QStringLiteral("INSERT INTO SAMPLE.NOSUCHTABLE VALUES (1)");

} // namespace

class tst_TRunSql : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_host.clearLog(); }

    void queue_data();
    void queue();
    void failuresReachTheCaller_data();
    void failuresReachTheCaller();
    void detailsShowTheJoblogOnceAtTheEnd();
    void noConnectionFails();
    void lostConnectionEndsTheQueue_data();
    void lostConnectionEndsTheQueue();
    void textBeyondLatin1IsNotSent_data();
    void textBeyondLatin1IsNotSent();

private:
    QStringList loggedRows();

    ActiveHost m_host;
};

void tst_TRunSql::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    QVERIFY(m_host.host().query(HostSimulator::sampleLibrary(),
                                QStringLiteral("CREATE TABLE RUNLOG (N INTEGER)")).ok);
    QVERIFY(m_host.host().query(HostSimulator::sampleLibrary(),
                                QStringLiteral("CREATE TABLE RUNTEXT (T VARCHAR(20))")).ok);
}

void tst_TRunSql::queue_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<bool>("noCommit");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QStringList>("sent");

    const QStringList three{insertOne, insertTwo, insertOne};
    const QString exec = QStringLiteral("YKSQLEXEC");
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    // Three statements under autocommit take four calls, the last sending COMMIT; NoCommit uses
    // YKSQLEXEC0 and sends no COMMIT even with AutoCommit set; after END, insertTwo is not sent
    // but the COMMIT still is.
    QTest::newRow("autocommit ends with COMMIT")
        << three << true << false << QStringList{exec, exec, exec, exec}
        << three + QStringList{QStringLiteral("COMMIT")};
    QTest::newRow("NoCommit runs through YKSQLEXEC0") << three << true << true
                                                      << QStringList{exec0, exec0, exec0} << three;
    QTest::newRow("autocommit off sends no commit") << three << false << false
                                                    << QStringList{exec, exec, exec} << three;
    QTest::newRow("END stops the queue")
        << QStringList{insertOne, QStringLiteral("END"), insertTwo} << true << false
        << QStringList{exec, exec} << QStringList{insertOne, QStringLiteral("COMMIT")};
    QTest::newRow("empty queue sends nothing") << QStringList() << true << false << QStringList()
                                               << QStringList();
}

void tst_TRunSql::queue()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, autoCommit);
    QFETCH(bool, noCommit);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, sent);
    ModalRecorder windows;
    TRunSql run(m_host.connection());
    run.AddSqlList(statements);
    run.AutoCommit = autoCommit;
    run.NoCommit = noCommit;
    run.Execute();

    QCOMPARE(m_host.programsCalled(), programs);
    QCOMPARE(sentTexts(m_host.host()), sent);
    QVERIFY(!run.ErrorOccurred());
    QVERIFY(windows.windows.isEmpty());
    QVERIFY(!Application::inputFilter());
    // The run must have finished, with no thread still active, once Execute returns.
    QVERIFY(!run.ThreadActive());
}

void tst_TRunSql::failuresReachTheCaller_data()
{
    QTest::addColumn<bool>("showErrorMsg");
    QTest::addColumn<int>("boxes");
    // Two bad statements give two error boxes when shown and none otherwise.
    QTest::newRow("errors shown") << true << 2;
    QTest::newRow("errors not shown") << false << 0;
}

void tst_TRunSql::failuresReachTheCaller()
{
    QFETCH(bool, showErrorMsg);
    QFETCH(int, boxes);
    ModalRecorder windows;
    TRunSql run(m_host.connection());
    run.ShowErrorMsg = showErrorMsg;
    run.AddSql(badStatement);
    run.AddSql(insertOne);
    run.AddSql(badStatement);
    run.Execute();

    // The good insert between the failures still runs, so a failure does not stop the queue.
    QCOMPARE(m_host.programsCalled().size(), 4); // the queue and the commit
    QVERIFY(run.ErrorOccurred());
    QVERIFY(run.msg().contains(QLatin1String("NOSUCHTABLE")));
    QCOMPARE(windows.errorTexts.size(), boxes);
    QVERIFY(!windows.windows.contains(QLatin1String("TJoblogDetailsForm")));

    // A fresh runner on the same connection must succeed after the failures.
    TRunSql good(m_host.connection());
    good.AddSql(insertTwo);
    good.Execute();
    QVERIFY(!good.ErrorOccurred());
}

// After Details the later errors are only kept; the joblog window follows the run and
// shows the joblog of the queue's connection.
void tst_TRunSql::detailsShowTheJoblogOnceAtTheEnd()
{
    BoxRecorder boxes; // a joblog of no system would say so here
    ModalRecorder windows(true);
    // RefreshClick makes the joblog window query the host, which adds the single YKJOBLOGDT call
    // after the four YKSQLEXEC runs.
    windows.inspect = [](QDialog *dialog) {
        if (auto *joblog = qobject_cast<TJoblogDetailsForm *>(dialog))
            joblog->RefreshClick();
    };
    TRunSql run(m_host.connection());
    run.AddSqlList({badStatement, badStatement, insertOne});
    run.Execute();

    // Only the first error opens a window; the second bad statement's error is kept, and the
    // joblog follows once.
    QCOMPARE(windows.windows,
             (QStringList{QStringLiteral("TShowException"), QStringLiteral("TJoblogDetailsForm")}));
    QCOMPARE(m_host.programsCalled(), QStringList(4, QStringLiteral("YKSQLEXEC")) << QStringLiteral("YKJOBLOGDT"));
    QCOMPARE(boxes.texts, QStringList());
}

void tst_TRunSql::noConnectionFails()
{
    ModalRecorder windows;
    // A null connection fails with one error text and no host call.
    TRunSql run(nullptr);
    run.AddSql(insertOne);
    run.Execute();
    QVERIFY(run.ErrorOccurred());
    QCOMPARE(windows.errorTexts.size(), 1);
    QVERIFY(m_host.host().calls().isEmpty());
}

QStringList tst_TRunSql::loggedRows()
{
    QStringList rows;
    const QueryResult result = m_host.host().query(HostSimulator::sampleLibrary(),
                                                   QStringLiteral("SELECT N FROM RUNLOG ORDER BY N"));
    for (const QVariantList &row : result.rows)
        rows << row.value(0).toString();
    return rows;
}

void tst_TRunSql::lostConnectionEndsTheQueue_data()
{
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<QString>("commitBox");
    QTest::newRow("autocommit") << true << QStringLiteral("Error during autocommit processing.");
    QTest::newRow("autocommit off") << false << QString();
}

// The statements before the loss went with the host's job; those after it must not run
// on a new one, where they (and a commit) would take effect without them.
void tst_TRunSql::lostConnectionEndsTheQueue()
{
    QFETCH(bool, autoCommit);
    QFETCH(QString, commitBox);
    // Empties RUNLOG so that loggedRows reflects only this run.
    QVERIFY(m_host.host().query(HostSimulator::sampleLibrary(), QStringLiteral("DELETE FROM RUNLOG")).ok);
    m_host.clearLog();
    BoxRecorder boxes;
    ModalRecorder windows;
    TRunSql run(m_host.connection());
    run.AutoCommit = autoCommit;
    run.AddSqlList({insertOne, insertTwo, QStringLiteral("INSERT INTO SAMPLE.RUNLOG VALUES (3)")});
    // The fault hits the first reply: only one YKSQLEXEC runs, the other inserts are never sent,
    // and no row survives; the autocommit box appears only when AutoCommit is set.
    m_host.faults().dropConnectionMidReply();
    run.Execute();

    QVERIFY(run.ErrorOccurred());
    QCOMPARE(loggedRows(), QStringList());
    QCOMPARE(m_host.programsCalled(), QStringList{QStringLiteral("YKSQLEXEC")});
    QCOMPARE(boxes.texts.contains(commitBox), !commitBox.isEmpty());
    // The lost session must close before the next runner opens a new one.
    QTRY_COMPARE(m_host.host().sessionCount(), 0);

    TRunSql next(m_host.connection());
    next.AddSql(insertTwo);
    next.Execute();
    QVERIFY(!next.ErrorOccurred());
    // The new runner reconnects, and its insert is the only row stored.
    QCOMPARE(loggedRows(), QStringList{QStringLiteral("2")});
}

void tst_TRunSql::textBeyondLatin1IsNotSent_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refused"); // the character the host cannot take; empty: none
    // A Latin-1 letter is stored as typed; the euro sign and a character outside 16 bits are both
    // refused.
    QTest::newRow("Latin-1 travels as typed") << QStringLiteral(u"Zo\u00eb") << QString();
    QTest::newRow("euro sign") << QStringLiteral(u"5 \u20ac") << QStringLiteral(u"\u20ac");
    QTest::newRow("beyond 16 bits") << QStringLiteral(u"ok \U0001F600") << QStringLiteral(u"\U0001F600");
}

// One byte a character is all the host takes: a character beyond Latin-1 would be
// stored as "?" in place of what the user typed, so its statement is not sent.
void tst_TRunSql::textBeyondLatin1IsNotSent()
{
    QFETCH(QString, value);
    QFETCH(QString, refused);
    QVERIFY(m_host.host().query(HostSimulator::sampleLibrary(), QStringLiteral("DELETE FROM RUNTEXT")).ok);
    m_host.clearLog();
    ModalRecorder windows;
    // The statement prefix is 36 characters long, so the value starts at index 36.
    const QString statement = "INSERT INTO SAMPLE.RUNTEXT VALUES ('" + value + "')";
    TRunSql run(m_host.connection());
    run.AddSql(statement);
    run.Execute();

    QStringList stored;
    for (const QVariantList &row :
         m_host.host().query(HostSimulator::sampleLibrary(), QStringLiteral("SELECT T FROM RUNTEXT")).rows)
        stored << row.value(0).toString();
    if (refused.isEmpty()) {
        QCOMPARE(stored, QStringList{value});
        QVERIFY(!run.ErrorOccurred());
        QCOMPARE(windows.errorTexts, QStringList());
        return;
    }
    QCOMPARE(stored, QStringList());
    // Only the COMMIT reached the host; the refused statement itself was never sent.
    QCOMPARE(sentTexts(m_host.host()), QStringList{QStringLiteral("COMMIT")});
    QVERIFY(run.ErrorOccurred());
    // The position is one-based: for "5 €" the euro sits at index 38, giving 39; for "ok 😀" the
    // emoji starts at index 39, giving 40, even though it takes two UTF-16 units.
    QCOMPARE(windows.errorTexts,
             QStringList{QStringLiteral("Parameter SQL holds the character \"%1\" at position %2, which the AS/400 "
                                        "cannot take.  Nothing was sent.")
                             .arg(refused)
                             .arg(statement.indexOf(refused) + 1)});
}

QTEST_MAIN(tst_TRunSql)
#include "tst_TRunSql.moc"
