// The lock and mutex detectors against a real host: other sessions of the test wait
// for a lock or a mutex that another session holds; the detector lists waiter and
// holder, and holding, releasing or ending either job acts on the host's jobs, so that
// the waiter goes on or its session ends.

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostsim/jobs/ObjectLocks.h"
#include "monitor/locks/TEndMultiselect.h"
#include "monitor/locks/TLockGrid.h"
#include "monitor/locks/TMutexGrid.h"
#include "monitor/locks/TSelectConfirmForm.h"
#include "tests/monitor/locks/DetectorFixture.h"
#include "tests/monitor/locks/WaitingSession.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// The holder takes the file exclusively with WAIT(0). Each waiter asks for a shared read lock with
// WAIT(120), which the exclusive lock blocks, so the waiter stays waiting.
const QString exclusive = QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *EXCL)) WAIT(0)");
const QString shared = QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *SHRRD)) WAIT(120)");

// Tests compare the host's commands with this exact text.
QString ended(const QString &job)
{
    return "ENDJOB JOB(" + job + ") OPTION(*IMMED)";
}

} // namespace

class tst_TLockGrid : public QObject, private DetectorFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTheWaiterOnItsHolder();
    void releaseOfTheHeldWaiterLetsItGoOn();
    void endOfEitherJob_data();
    void endOfEitherJob();
    void severalRowsEndOnlyTheCheckedJobs();
    void mutexDetectorEndsTheHolder();
    void refusalsSendNothing_data();
    void refusalsSendNothing();

private:
    // A holds the lock, each of `waiters` sessions waits for it.
    void holdAndWait(int waiters);
    int rowOfWaiter(const QString &job) const;
    ObjectLocks locks() const;

    std::unique_ptr<WaitingSession> m_holder;
    std::vector<std::unique_ptr<WaitingSession>> m_waiters;
    std::unique_ptr<TLockGrid> m_form;
};

void tst_TLockGrid::initTestCase()
{
    // An empty text means the host started; otherwise it is the reason shown.
    const QString failure = startHost();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // A lock needs a file that exists.
    QVERIFY(m_host->host().query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE WORK (N INTEGER)")).ok);
}

void tst_TLockGrid::init()
{
    beginTest();
}

void tst_TLockGrid::cleanup()
{
    // The form goes first, then the waiters, then the holder; closing the sessions is what ends
    // their jobs.
    m_form.reset();
    m_waiters.clear();
    m_holder.reset();
    // The sessions have gone, with their locks and waits.
    QTRY_VERIFY(locks().conflicts().isEmpty());
    // QTRY_ polls, since the host ends the jobs after the clients go; one job is left once every
    // test session is gone.
    QTRY_COMPARE(m_host->host().jobs().list().size(), 1);
    endTest();
}

ObjectLocks tst_TLockGrid::locks() const
{
    return ObjectLocks(m_host->host().dataDir());
}

void tst_TLockGrid::holdAndWait(int waiters)
{
    m_holder = std::make_unique<WaitingSession>();
    QVERIFY(m_holder->signOn(m_host->host()));
    // No messages means the exclusive lock was taken at once.
    QCOMPARE(m_holder->client().command(exclusive).messages, QStringList());
    for (int i = 0; i < waiters; ++i) {
        m_waiters.push_back(std::make_unique<WaitingSession>());
        QVERIFY(m_waiters.back()->signOn(m_host->host()));
        QVERIFY(m_waiters.back()->start(shared));
        // Waits until the host shows this waiter's conflict before starting the next, so after i +
        // 1 waiters there are i + 1 conflicts.
        QTRY_COMPARE(locks().conflicts().size(), qsizetype(i + 1));
    }
    // The form is built only once every waiter waits, so its first list holds them all. Clearing
    // the log leaves later checks with only what the test's own actions send.
    m_form = std::make_unique<TLockGrid>(m_context);
    m_host->clearLog();
}

int tst_TLockGrid::rowOfWaiter(const QString &job) const
{
    // Matches a row by number/user/name, the text job() gives. Returns the 0-based result row, or
    // -1 when it is missing; SetRowState takes that row plus one.
    const TBsResults *results = m_form->LockGrid->ResultSet();
    for (int row = 0; row < results->rowCount(); ++row) {
        const QString listed = results->GetValue(QStringLiteral("WAITERNUM"), row) + u'/'
                               + results->GetValue(QStringLiteral("WAITERUSER"), row) + u'/'
                               + results->GetValue(QStringLiteral("WAITERNAME"), row);
        if (listed == job)
            return row;
    }
    return -1;
}

void tst_TLockGrid::listsTheWaiterOnItsHolder()
{
    holdAndWait(1);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("ardova/MONITOR - Lock detector"));
    QCOMPARE(m_form->LockGrid->ResultSet()->rowCount(), 1);
    const TBsResults &results = *m_form->LockGrid->ResultSet();
    // Reads a column of the first and only result row.
    const auto value = [&results](const char *column) { return results.GetValue(QLatin1String(column), 0); };
    QCOMPARE(rowOfWaiter(m_waiters.front()->job()), 0);
    QCOMPARE(value("WAITERSTATE"), QStringLiteral("LCKW"));
    QCOMPARE(value("HOLDERNUM") + u'/' + value("HOLDERUSER") + u'/' + value("HOLDERNAME"), m_holder->job());
    QCOMPARE(value("OBJECT"), QStringLiteral("QGPL/WORK"));
    QCOMPARE(value("WAITLOCK"), QStringLiteral("*SHRRD"));
    QCOMPARE(value("HOLDLOCK"), QStringLiteral("*EXCL"));
    // Whose session waits and whose holds: the list shows each job's profile.
    const auto *model = m_form->LockGrid->model();
    QStringList shown;
    // Pairs each column heading with the first row's cell text, as in "Waiter profile=USER".
    for (int section = 0; section < model->columnCount(); ++section)
        shown << model->headerData(section, Qt::Horizontal).toString() + u'=' + model->index(0, section).data().toString();
    QVERIFY2(shown.contains(QStringLiteral("Waiter profile=") + HostFixture::user())
                 && shown.contains(QStringLiteral("Holder profile=") + HostFixture::user()),
             qPrintable(shown.join(u' ')));
    // The three job fields went out blank.
    m_form->RefreshClick();
    const ReceivedCall call = m_host->host().calls().last();
    QCOMPARE(call.program, QStringLiteral("YKLOCKCF"));
    QCOMPARE(call.parameterNames, (QStringList{"JOBNAME", "JOBUSER", "JOBNUM"}));
    QCOMPARE(call.parameters.value(QStringLiteral("JOBNAME")), QString(11, u' '));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_otherWindows, QStringList());
}

void tst_TLockGrid::releaseOfTheHeldWaiterLetsItGoOn()
{
    holdAndWait(1);
    WaitingSession &waiter = *m_waiters.front();
    // SetRowState(1, true) selects the first data row (result row 0).
    m_form->LockGrid->SetRowState(1, true);
    QList<bool> shownHeld;
    QStringList letGo;
    qsizetype takenWhileHeld = -1;
    // The confirm dialog opens twice. The first HoldJob1Click offers to hold the waiter; the
    // second, once it is held, offers RLSJOB. shownHeld records which it was each time.
    m_driveDialog = [&](QDialog *dialog) {
        auto *confirm = qobject_cast<TSelectConfirmForm *>(dialog);
        if (!confirm)
            return other(dialog);
        confirm->Waiter->setChecked(true);
        shownHeld << confirm->command().startsWith(QLatin1String("RLSJOB"));
        // On the second dialog, before the release is confirmed, the holder frees its lock. The
        // waiter, still held, must then have taken no lock.
        if (shownHeld.size() == 2) {
            // Held, the waiter takes nothing when the holder lets go...
            letGo = m_holder->client().command(QStringLiteral("DLCOBJ OBJ((QGPL/WORK *FILE *EXCL))")).messages;
            takenWhileHeld = locks().heldBy(waiter.job()).size();
        }
        confirm->Button1Click();
        // Returns the dialog's result so the modal hook answers as exec would.
        return confirm->result();
    };
    m_form->HoldJob1Click();
    // The list came again after the action and shows the waiter held.
    const int row = rowOfWaiter(waiter.job());
    QCOMPARE(m_form->LockGrid->ResultSet()->GetValue(QStringLiteral("WAITERSTATE"), row), QStringLiteral("HLD"));
    m_form->LockGrid->SetRowState(row + 1, true);
    m_form->HoldJob1Click();
    QCOMPARE(shownHeld, (QList<bool>{false, true}));
    QCOMPARE(letGo, QStringList());
    QCOMPARE(takenWhileHeld, 0);
    // The host saw, in order, the hold, the holder's unlock and the release.
    QCOMPARE(m_host->host().commands(),
             (QStringList{"HLDJOB JOB(" + waiter.job() + ")", "DLCOBJ OBJ((QGPL/WORK *FILE *EXCL))",
                          "RLSJOB JOB(" + waiter.job() + ")"}));
    // ...and goes on once released.
    const CallReply reply = waiter.reply();
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    // The released waiter now holds the shared lock it waited for.
    QCOMPARE(locks().heldBy(waiter.job()).size(), 1);
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_otherWindows, QStringList());
}

void tst_TLockGrid::endOfEitherJob_data()
{
    QTest::addColumn<bool>("waiter");
    // The dialog opens with Holder checked; the first row keeps that choice.
    QTest::newRow("the holder (chosen at first)") << false;
    QTest::newRow("the waiter") << true;
}

void tst_TLockGrid::endOfEitherJob()
{
    QFETCH(bool, waiter);
    holdAndWait(1);
    WaitingSession &waiting = *m_waiters.front();
    m_form->LockGrid->SetRowState(1, true);
    bool holderChosen = false;
    QString caption;
    m_driveDialog = [&](QDialog *dialog) {
        auto *confirm = qobject_cast<TSelectConfirmForm *>(dialog);
        if (!confirm)
            return other(dialog);
        // Records what the dialog offered before the test changes the choice.
        holderChosen = confirm->Holder->isChecked();
        caption = confirm->Waiter->text();
        confirm->Waiter->setChecked(waiter);
        confirm->Holder->setChecked(!waiter);
        confirm->Button1Click();
        return confirm->result();
    };
    m_form->EndJob1Click();
    QVERIFY(holderChosen);
    QCOMPARE(caption, "Waiter Job - " + waiting.job());
    const QString endedJob = waiter ? waiting.job() : m_holder->job();
    // Exactly one ENDJOB, for the job chosen.
    QCOMPARE(m_host->host().commands(), QStringList{ended(endedJob)});
    if (waiter) {
        // Ending a job makes the host close that session's connection.
        QVERIFY(waiting.client().closedByHost());
        QCOMPARE(locks().heldBy(m_holder->job()).size(), 1);
    } else {
        QVERIFY(m_holder->client().closedByHost());
        const CallReply reply = waiting.reply();
        QVERIFY(reply.complete);
        QCOMPARE(reply.messages, QStringList());
        // With the holder ended its lock is gone, and the waiter's ALCOBJ completes and holds the
        // lock.
        QCOMPARE(locks().heldBy(waiting.job()).size(), 1);
    }
    // Waits until the host drops the ended job, so the refresh below lists no conflict.
    QTRY_VERIFY(!m_host->host().jobs().find(endedJob));
    m_form->RefreshClick();
    QCOMPARE(m_form->LockGrid->ResultSet()->rowCount(), 0);
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_otherWindows, QStringList());
}

void tst_TLockGrid::severalRowsEndOnlyTheCheckedJobs()
{
    // Two waiters on one holder give two rows.
    holdAndWait(2);
    QCOMPARE(m_form->LockGrid->ResultSet()->rowCount(), 2);
    m_form->LockGrid->SetRowState(1, true);
    m_form->LockGrid->SetRowState(2, true);
    QStringList waiterBoxes;
    QStringList holderBoxes;
    QStringList counts;
    bool checkedAtFirst = false;
    m_driveDialog = [&](QDialog *dialog) {
        auto *multi = qobject_cast<TEndMultiselect *>(dialog);
        if (!multi)
            return other(dialog);
        // Each box is sorted into waiter or holder boxes, and any box checked on opening is noted.
        for (QCheckBox *box : multi->waiterBoxes + multi->holderBoxes) {
            (multi->waiterBoxes.contains(box) ? waiterBoxes : holderBoxes) << box->text();
            checkedAtFirst = checkedAtFirst || box->isChecked();
        }
        // The count label is read first and after each waiter box is checked, giving none, 1 and
        // 2.
        counts << multi->CountLabel->text();
        for (QCheckBox *box : multi->waiterBoxes) {
            box->setChecked(true);
            counts << multi->CountLabel->text();
        }
        multi->Button1Click();
        return multi->result();
    };
    m_form->EndJob1Click();
    QVERIFY(!checkedAtFirst);
    QStringList waiters = {m_waiters[0]->job(), m_waiters[1]->job()};
    // The dialog lists waiters in text order, and the ENDJOBs go in that order too.
    waiters.sort();
    QCOMPARE(waiterBoxes, waiters);
    // Both rows have the same holder: one box.
    QCOMPARE(holderBoxes, QStringList{m_holder->job()});
    QCOMPARE(counts, (QStringList{"No job will end.", "1 job will end.", "2 jobs will end."}));
    QCOMPARE(m_host->host().commands(), (QStringList{ended(waiters[0]), ended(waiters[1])}));
    for (const auto &waiting : m_waiters)
        QVERIFY(waiting->client().closedByHost());
    // The holder keeps its lock, since only waiter boxes were checked.
    QCOMPARE(locks().heldBy(m_holder->job()).size(), 1);
}

void tst_TLockGrid::mutexDetectorEndsTheHolder()
{
    m_holder = std::make_unique<WaitingSession>();
    QVERIFY(m_holder->signOn(m_host->host()));
    // The holder creates the mutex and locks it, so the waiter's LCKMTX below has to wait.
    QCOMPARE(m_holder->client().command(QStringLiteral("CRTMTX MTX(DETECTED)")).messages, QStringList());
    QCOMPARE(m_holder->client().command(QStringLiteral("LCKMTX MTX(DETECTED)")).messages, QStringList());
    m_waiters.push_back(std::make_unique<WaitingSession>());
    WaitingSession &waiter = *m_waiters.back();
    QVERIFY(waiter.signOn(m_host->host()));
    QVERIFY(waiter.start(QStringLiteral("LCKMTX MTX(DETECTED) WAIT(120)")));
    // A fresh TMutexGrid is built on each poll until its list shows the waiter; the form under
    // test is built after.
    QTRY_COMPARE(TMutexGrid(m_context).MutexGrid->ResultSet()->rowCount(), 1);

    TMutexGrid form(m_context);
    QCOMPARE(form.windowTitle(), QStringLiteral("ardova/MONITOR - Mutex detector"));
    const TBsResults &results = *form.MutexGrid->ResultSet();
    QCOMPARE(results.GetValue(QStringLiteral("MUTEX"), 0), QStringLiteral("DETECTED"));
    QCOMPARE(results.GetValue(QStringLiteral("WAITERSTATE"), 0), QStringLiteral("MTXW"));
    // The mutex list is called with OPTION 1.
    QCOMPARE(m_host->host().calls().last().parameters.value(QStringLiteral("OPTION")), QStringLiteral("1"));
    m_host->clearLog();
    form.MutexGrid->SetRowState(1, true);
    // Confirms with the dialog's default choice, which the command check below shows is the
    // holder.
    m_driveDialog = [this](QDialog *dialog) {
        auto *confirm = qobject_cast<TSelectConfirmForm *>(dialog);
        if (!confirm)
            return other(dialog);
        confirm->Button1Click();
        return confirm->result();
    };
    // Ending the holder frees the mutex, and the waiter's LCKMTX completes without messages.
    form.EndSelectedJobs();
    QCOMPARE(m_host->host().commands(), QStringList{ended(m_holder->job())});
    const CallReply reply = waiter.reply();
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    // The waiter's unlock succeeds, so it had taken the mutex.
    QCOMPARE(waiter.client().command(QStringLiteral("UNLCKMTX MTX(DETECTED)")).messages, QStringList());
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_otherWindows, QStringList());
}

void tst_TLockGrid::refusalsSendNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("message");
    QTest::newRow("hold without the right") << "hold" << false << true
                                            << "You are not authorized to hold jobs.  Contact your administrator for authorization.";
    QTest::newRow("end without the right") << "end" << false << true
                                           << "You are not authorized to end jobs.  Contact your administrator for authorization.";
    QTest::newRow("end without a row") << "end" << true << false << "Please select (highlight) a job first.";
}

void tst_TLockGrid::refusalsSendNothing()
{
    QFETCH(QString, action);
    QFETCH(bool, granted);
    QFETCH(bool, selected);
    QFETCH(QString, message);
    holdAndWait(1);
    // An empty m_granted makes the context refuse EDITUAACT.
    if (!granted)
        m_granted.clear();
    // With selected false, the first row is left unselected.
    m_form->LockGrid->SetRowState(1, selected);
    QStringList dialogs;
    // Any window is recorded by title and cancelled; none should open.
    m_driveDialog = [this, &dialogs](QDialog *dialog) {
        dialogs << dialog->windowTitle();
        return int(QDialog::Rejected);
    };
    if (action == QLatin1String("hold"))
        m_form->HoldJob1Click();
    else
        m_form->EndJob1Click();
    // Each refusal is one box with no dialog and no command sent.
    QCOMPARE(m_boxes, QStringList{message});
    QCOMPARE(dialogs, QStringList());
    QCOMPARE(m_host->host().commands(), QStringList());
}

QTEST_MAIN(tst_TLockGrid)
#include "tst_TLockGrid.moc"
