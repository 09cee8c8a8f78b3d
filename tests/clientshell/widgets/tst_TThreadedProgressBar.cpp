/*
 * Checks TThreadedProgressBar, a busy dialog that runs a job while a timer steps its progress bar,
 * and that ends with Accepted once the job returns. Jobs can be an SQL queue, a command queue, a
 * grid refresh or a callable. The simulated host gets two tables once, and its log is cleared
 * before each test. BusyBoxRunner installs a Dialogs modal hook, so execModal of the busy box runs
 * that box's own exec. Error boxes raised by a failing job are recorded and answered at once.
 * Tests cover the form's fixed settings, ending per job kind with and without errors, the bar's
 * cycle, and refusing to close.
 */
#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TThreadedProgressBar.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "hostaccess/forms/TShowException.h"
#include "tests/fixtures/ActiveHost.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

enum JobKind { SqlQueue, CommandQueue, GridRefresh };

// Runs the busy box itself and answers the error boxes of its job with Cancel,
// noting whether the busy box was still up and moving at each.
class BusyBoxRunner
{
public:
    BusyBoxRunner()
    {
        // The hook captures this, so it is removed in the destructor before the runner goes away.
        Dialogs::setModalHook([this](QDialog *dialog) {
            if (auto *busy = qobject_cast<TThreadedProgressBar *>(dialog)) {
                m_busy = busy;
                // Returning the box's own exec result lets execModal report exactly what the busy
                // box ended with.
                return busy->exec();
            }
            if (auto *box = qobject_cast<TShowException *>(dialog)) {
                errorTexts.append(box->FirstLevelText->text());
                // Starts true, so it stays true when no error box appears. Each error box turns it
                // false unless the busy box has been seen, is still visible and its timer still
                // runs.
                upAtEveryError = upAtEveryError && m_busy && m_busy->isVisible()
                                 && m_busy->Timer1->isActive();
            }
            return int(QDialog::Rejected);
        });
    }
    ~BusyBoxRunner() { Dialogs::setModalHook({}); }

    QStringList errorTexts;
    bool upAtEveryError = true;

private:
    // A QPointer becomes null if the box is destroyed, so the check at an error box reads false
    // instead of touching a deleted dialog.
    QPointer<TThreadedProgressBar> m_busy;
};

} // namespace

class tst_TThreadedProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_host->clearLog(); }

    void formAsGiven();
    void closesWithOkWhenJobEnds_data();
    void closesWithOkWhenJobEnds();
    void barCyclesWhileJobRuns();
    void userCannotCloseIt();

private:
    std::unique_ptr<ActiveHost> m_host;
};

void tst_TThreadedProgressBar::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    HostSimulator &host = m_host->host();
    // BUSYLOG receives the passing insert, and BUSYROWS gives the grid refresh its three rows.
    QVERIFY(host.query("SAMPLE", "CREATE TABLE SAMPLE.BUSYLOG (N INTEGER)").ok);
    QVERIFY(host.query("SAMPLE", "CREATE TABLE SAMPLE.BUSYROWS (N INTEGER)").ok);
    QVERIFY(host.query("SAMPLE", "INSERT INTO SAMPLE.BUSYROWS VALUES (1), (2), (3)").ok);
}

void tst_TThreadedProgressBar::formAsGiven()
{
    QWidget owner;
    // Built around an empty Job and never run, so only the form's settings are read.
    TThreadedProgressBar box(&owner, TThreadedProgressBar::Job());

    QCOMPARE(box.windowTitle(), QString("Working..."));
    QCOMPARE(box.size(), QSize(498, 59));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(box.windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(box.findChild<QProgressBar *>("ProgressBar1"), box.ProgressBar1);
    // The bar starts at its minimum of 10 and runs up to 100. The timer stays idle until the box
    // is shown.
    QCOMPARE(box.ProgressBar1->minimum(), 10);
    QCOMPARE(box.ProgressBar1->maximum(), 100);
    QCOMPARE(box.ProgressBar1->value(), 10);
    QCOMPARE(box.findChild<QTimer *>("Timer1"), box.Timer1);
    QCOMPARE(box.Timer1->interval(), 1000);
    QVERIFY(!box.Timer1->isActive());
}

void tst_TThreadedProgressBar::closesWithOkWhenJobEnds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");

    QTest::newRow("SQL queue") << int(SqlQueue) << "INSERT INTO SAMPLE.BUSYLOG VALUES (1)" << false;
    QTest::newRow("failing SQL queue")
        << int(SqlQueue) << "INSERT INTO SAMPLE.NOSUCH VALUES (1)" << true;
    QTest::newRow("command queue") << int(CommandQueue) << "SNDPGMMSG MSG('Busy')" << false;
    QTest::newRow("failing command queue")
        << int(CommandQueue) << "CHKOBJ OBJ(SAMPLE/NOSUCH) OBJTYPE(*FILE)" << true;
    QTest::newRow("grid refresh") << int(GridRefresh) << "SELECT N FROM SAMPLE.BUSYROWS" << false;
    QTest::newRow("failing grid refresh")
        << int(GridRefresh) << "SELECT N FROM SAMPLE.NOSUCH" << true;
}

void tst_TThreadedProgressBar::closesWithOkWhenJobEnds()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, fails);
    QWidget owner;
    // All three job objects are built from the same text, and only the one chosen by kind goes
    // into the box.
    TRunSql sqlQueue(m_host->connection());
    sqlQueue.AddSql(text);
    TRunCmd commandQueue(m_host->connection());
    commandQueue.AddCmd(text);
    // The grid is parented to owner, which deletes it at the end of the test.
    auto *grid = new TBsDataGrid(&owner);
    grid->System = m_host->connection();
    grid->SQL = text;
    std::unique_ptr<TThreadedProgressBar> box;
    if (kind == SqlQueue)
        box = std::make_unique<TThreadedProgressBar>(&owner, &sqlQueue);
    else if (kind == CommandQueue)
        box = std::make_unique<TThreadedProgressBar>(&owner, &commandQueue);
    else
        box = std::make_unique<TThreadedProgressBar>(&owner, grid);
    box->setWindowTitle("Currently running Ad-hoc Discovery .....");
    // Created after the box and before execModal, so the hook is in place when the box and any
    // error box are shown.
    BusyBoxRunner runner;

    // Accepted is expected even for failing rows, because the error box is cancelled and the busy
    // box still ends when the job does.
    QCOMPARE(Dialogs::execModal(box.get()), int(QDialog::Accepted));

    QVERIFY(!box->isVisible());
    QVERIFY(!box->Timer1->isActive());
    QCOMPARE(runner.errorTexts.size(), fails ? 1 : 0);
    QVERIFY(runner.upAtEveryError);
    // Commands and SQL statements are logged apart. The log was cleared in init, so it holds only
    // this row's work.
    const QStringList reached = kind == CommandQueue ? m_host->host().commands()
                                                     : m_host->host().statements();
    QVERIFY2(reached.contains(text), qPrintable(reached.join(" | ")));
    // A failing refresh must leave the grid with no rows, a passing one with the three in
    // BUSYROWS.
    if (kind == GridRefresh)
        QCOMPARE(grid->model()->rowCount(), fails ? 0 : 3);
}

void tst_TThreadedProgressBar::barCyclesWhileJobRuns()
{
    QWidget owner;
    TThreadedProgressBar *box = nullptr;
    bool timerRan = false;
    // The callable runs only during busy.exec(), after box has been set, so the pointer it reads
    // is never null there.
    TThreadedProgressBar busy(&owner, [&] {
        timerRan = box->Timer1->isActive();
        // Steps until the bar has gone past its maximum and on again.
        QSignalSpy steps(box->ProgressBar1, &QProgressBar::valueChanged);
        // qWaitFor spins the event loop so timer ticks are delivered. Eleven steps are needed to
        // see the wrap: 20 to 100 is nine steps, then back to the minimum 10, then 20.
        QVERIFY(QTest::qWaitFor([&] { return steps.count() >= 11; }));
        QList<int> values;
        for (const QList<QVariant> &step : std::as_const(steps))
            values.append(step.at(0).toInt());
        QCOMPARE(values.mid(0, 11), QList<int>({20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20}));
    });
    box = &busy;
    // An interval of 0 makes the eleven steps arrive without waiting a second each.
    busy.Timer1->setInterval(0);

    QCOMPARE(busy.exec(), int(QDialog::Accepted));
    QVERIFY(timerRan);
    QVERIFY(!busy.Timer1->isActive());
}

void tst_TThreadedProgressBar::userCannotCloseIt()
{
    QWidget owner;
    TThreadedProgressBar *box = nullptr;
    bool stayedUp = false;
    // Both Escape and close() are tried from inside the job. stayedUp is true only if close()
    // refused and the box was still visible.
    TThreadedProgressBar busy(&owner, [&] {
        QTest::keyClick(box, Qt::Key_Escape);
        const bool closed = box->close();
        stayedUp = !closed && box->isVisible();
    });
    box = &busy;

    // The box still ends with Accepted once the job returns.
    QCOMPARE(busy.exec(), int(QDialog::Accepted));
    QVERIFY(stayedUp);
}

QTEST_MAIN(tst_TThreadedProgressBar)
#include "tst_TThreadedProgressBar.moc"
