// An active-jobs profile made in the definition wizard over the host's own list of
// running jobs: the job picked is the one whose statements the collection keeps.

#include "tests/fixtures/ActiveHost.h"
#include "tests/usage/profiles/UsageHost.h"

#include "hostaccess/TRunSql.h"
#include "usage/profiles/TNewProf3.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Each step calls the wizard's handler directly, in the order a user would trigger it, instead of
// clicking through a shown window.
class tst_ActiveJobsProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pickedJobIsCollected();

private:
    std::unique_ptr<ActiveHost> m_host;
    // Declared after m_host, so it is destroyed first; it holds a reference to the simulator that
    // m_host owns.
    std::unique_ptr<UsageHost> m_usage;
};

void tst_ActiveJobsProfile::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    m_usage = std::make_unique<UsageHost>(m_host->host());
    QVERIFY(m_usage->ready());
}

void tst_ActiveJobsProfile::pickedJobIsCollected()
{
    // Lives for the whole test, so the empty comparison after OK shows that the wizard raised no
    // message box.
    BoxRecorder boxes;
    TNewProf3 form(UsageHost::environment(m_host->connection()));
    form.FormActivate();
    form.ProfName->setText(QStringLiteral("FOLLOW QPGMR"));
    form.ActiveJobsB->setChecked(true);
    form.ActiveJobsBClick();
    // The job list is read only after this refresh, so the loop below sees the jobs the host is
    // running at this moment.
    form.jobListRefesh();

    // Both signed-on sessions are listed; this test's own is the one working for QPGMR.
    QTreeWidgetItem *own = nullptr;
    QStringList profiles;
    for (int i = 0; i < form.JobsListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = form.JobsListView->topLevelItem(i);
        profiles << item->text(3);
        if (item->text(3) == ActiveHost::user())
            own = item;
    }
    // The users of every listed row go into the failure text, so a missing session shows which
    // ones were listed.
    QVERIFY2(own && profiles.contains(QStringLiteral("USAGEADM")), qPrintable(profiles.join(u',')));
    QCOMPARE(own->text(1), QStringLiteral("QUSER"));
    QCOMPARE(own->text(2).size(), 6);
    // Checking column 0 of a row is what picks that job for the profile.
    own->setCheckState(0, Qt::Checked);
    form.OKBtn2Click();
    QCOMPARE(boxes.texts, QStringList());

    // Column 0 is trimmed before it is compared, so any padding in the list does not stop the
    // stored job name from matching.
    const QString followed = QStringLiteral("SELECT COUNT(*) FROM YKPRFJOB WHERE DBID = %1 AND JOBNAME = '%2' "
                                            "AND JOBUSER = '%3' AND JOBNBR = '%4'")
                                 .arg(form.profileId)
                                 .arg(own->text(0).trimmed(), own->text(1), own->text(2));
    QCOMPARE(m_usage->value(followed).toInt(), 1);
    QCOMPARE(m_usage->value(QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = %1").arg(form.profileId))
                 .toString(),
             QStringLiteral("1"));
    // It runs on the test's own connection, which is the job picked above, so the collection
    // should keep this statement.
    const QString statement = QStringLiteral("UPDATE SAMPLE/ITEM SET PRICE = PRICE WHERE ITEMNO <= 4");
    TRunSql run(m_host->connection());
    run.AddSql(statement);
    run.Execute();
    QVERIFY(!run.ErrorOccurred());
    // Ending every collection first; the count below then expects exactly one stored run of the
    // statement, reached through the profile's rows.
    QCOMPARE(m_usage->command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)")), QString());
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKRPRFDX X, YKRSDETAIL D, YKRSTMT S "
                                           "WHERE X.DBID = %1 AND D.STMTRUNID = X.STMTRUNID "
                                           "AND S.STMTID = D.STMTID AND S.STATEMENT = '%2'")
                                .arg(form.profileId)
                                .arg(statement))
                 .toInt(),
             1);
}

QTEST_MAIN(tst_ActiveJobsProfile)
#include "tst_ActiveJobsProfile.moc"
