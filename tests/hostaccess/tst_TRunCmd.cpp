/*
 * Tests the command runner's queue against an active host fixture. Each queued command goes to the
 * host as its own YKCMD call, with its length as CMDLEN. DisplayError decides whether failures
 * open exception windows or are only collected. When the recorder is built with details set, each
 * error is still shown and one joblog window follows the run. An END entry stops the queue, and
 * the same queue can be executed again.
 */
#include "hostaccess/TRunCmd.h"
#include "platform/Application.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

namespace {

const QString missingObject = QStringLiteral("CHKOBJ OBJ(SAMPLE/NOSUCH) OBJTYPE(*FILE)");
const QString missingLibrary = QStringLiteral("CHKOBJ OBJ(NOLIB/NOSUCH) OBJTYPE(*FILE)");
const QString recorded = QStringLiteral("SNDPGMMSG MSG('Hello')");

} // namespace

class tst_TRunCmd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error())); }
    void init() { m_host.clearLog(); }

    void failingCommands_data();
    void failingCommands();
    void queueRunsAgainAndEndStopsIt();

private:
    ActiveHost m_host;
};

void tst_TRunCmd::failingCommands_data()
{
    QTest::addColumn<bool>("displayError");
    QTest::addColumn<bool>("details");
    QTest::addColumn<QStringList>("windows");
    const QString box = QStringLiteral("TShowException");
    // Both failing commands open a window; the recorded command between them succeeds.
    QTest::newRow("errors shown") << true << false << QStringList{box, box};
    QTest::newRow("each error shown after Details, then the joblog")
        << true << true << QStringList{box, box, QStringLiteral("TJoblogDetailsForm")};
    QTest::newRow("errors only collected") << false << false << QStringList();
}

void tst_TRunCmd::failingCommands()
{
    QFETCH(bool, displayError);
    QFETCH(bool, details);
    QFETCH(QStringList, windows);
    ModalRecorder recorder(details);
    TRunCmd run(m_host.connection());
    run.DisplayError = displayError;
    run.AddCmd(missingObject);
    run.AddCmd(recorded);
    run.AddCmd(missingLibrary);
    run.Execute();

    // The middle and last commands still run after the first fails, so a failure does not stop the
    // queue.
    QCOMPARE(m_host.host().commands(), (QStringList{missingObject, recorded, missingLibrary}));
    QCOMPARE(m_host.programsCalled(), QStringList(3, QStringLiteral("YKCMD")));
    QCOMPARE(m_host.host().calls().constFirst().parameters.value(QStringLiteral("CMDLEN")),
             QString::number(missingObject.size()));
    QCOMPARE(recorder.windows, windows);
    QVERIFY(run.ErrorOccurred());
    // msg ends up naming the missing library from the third command.
    QVERIFY2(run.msg().contains(QLatin1String("NOLIB")), qPrintable(run.msg()));
    QVERIFY(!Application::inputFilter());
}

void tst_TRunCmd::queueRunsAgainAndEndStopsIt()
{
    ModalRecorder recorder;
    TRunCmd run(m_host.connection());
    run.AddCmd(recorded);
    run.AddCmd(QStringLiteral("END"));
    run.AddCmd(missingObject);
    run.Execute();
    // Each Execute runs the queue up to END, so recorded is sent twice and missingObject never.
    run.Execute();
    QCOMPARE(m_host.host().commands(), (QStringList{recorded, recorded}));
    QVERIFY(!run.ErrorOccurred());
    QVERIFY(recorder.windows.isEmpty());
}

QTEST_MAIN(tst_TRunCmd)
#include "tst_TRunCmd.moc"
