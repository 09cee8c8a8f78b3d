#include "hostsim/HostSimulator.h"
#include "tests/hostsim/HostClient.h"

#include <QtTest>

namespace {

const QString password = QStringLiteral("Pass-word1");

const QString monitorRow = QStringLiteral(
    "INSERT INTO YKMONAUD (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ACGCDE,AUDCNCT,AUDSQL,DEBUG,JOBLOG,OUTQ,LIBQ,AUDOPJL,"
    "DAYOFWEEK) VALUES('ALICE','08:00:00','17:00:00','ODBC','PAYROLL',1,0,0,1,'QPRINT','QGPL',1,'Monday')");
const QString templateRow =
    QStringLiteral("INSERT INTO YKMONAUD (TEMPLNAME,TIMEID,PROFILE,EXITTYPE) VALUES('DAYTIME',2,'ALICE','ODBC')");

} // namespace

// The host's monitoring policies: the rows the monitor and the resources program write
// into YKMONAUD, and who may change them.
class tst_MonitoringPolicies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void templateAssignmentTakesTheHostDefaults();
    void policyRowsAreThoseWithABlankTemplate_data();
    void policyRowsAreThoseWithABlankTemplate();
    void onlyPrivilegeHoldersChangeThePolicies_data();
    void onlyPrivilegeHoldersChangeThePolicies();

private:
    std::unique_ptr<HostClient> signOn(const QString &user);
    QList<QVariantList> rows(const QString &sql);

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_MonitoringPolicies::initTestCase()
{
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    for (const char *user : {"ALICE", "CAROL", "QSECOFR"})
        QVERIFY(m_host->addUser(QLatin1String(user), password));
    QVERIFY(m_host->start());
}

void tst_MonitoringPolicies::init()
{
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKMONAUD").ok);
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKPRIVUSR").ok);
}

std::unique_ptr<HostClient> tst_MonitoringPolicies::signOn(const QString &user)
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

QList<QVariantList> tst_MonitoringPolicies::rows(const QString &sql)
{
    const QueryResult result = m_host->query("YKDATA", sql);
    [&] { QVERIFY2(result.ok, qPrintable(result.error)); }();
    return result.rows;
}

void tst_MonitoringPolicies::templateAssignmentTakesTheHostDefaults()
{
    const auto officer = signOn(QStringLiteral("QSECOFR"));
    QVERIFY(officer);
    const CallReply reply = officer->execute(templateRow, QStringLiteral("YKSQLEXEC0"));
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(rows("SELECT PROFILE, STARTTIME, ENDTIME, EXITTYPE, ACGCDE, AUDCNCT, AUDSQL, DEBUG, JOBLOG, OUTQ, LIBQ, "
                  "AUDOPJL, DAYOFWEEK, TEMPLNAME, TIMEID FROM YKMONAUD"),
             (QList<QVariantList>{{"ALICE", "00:00:00", "00:00:00", "ODBC", "*SAME", 0, 0, 0, 0, "*USRPRF", "*LIBL", 0,
                                   "All", "DAYTIME", 2}}));
}

void tst_MonitoringPolicies::policyRowsAreThoseWithABlankTemplate_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("one blank") << "TEMPLNAME = ' '";
    QTest::newRow("empty") << "TEMPLNAME = ''";
    QTest::newRow("padded") << "TEMPLNAME = '                  '";
}

void tst_MonitoringPolicies::policyRowsAreThoseWithABlankTemplate()
{
    QFETCH(QString, condition);
    QVERIFY(m_host->query("YKDATA", monitorRow).ok);
    QVERIFY(m_host->query("YKDATA", templateRow).ok);
    const auto officer = signOn(QStringLiteral("QSECOFR"));
    QVERIFY(officer);
    const CallReply reply =
        officer->select(QStringLiteral("SELECT ACGCDE, TIMEID FROM YKMONAUD WHERE %1 AND PROFILE = 'ALICE  '")
                            .arg(condition));
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(reply.column(0), QStringList{"PAYROLL"});
    QCOMPARE(reply.column(1), QStringList{"0"});
}

void tst_MonitoringPolicies::onlyPrivilegeHoldersChangeThePolicies_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("privilege"); // the user's YKPRIVUSR row for EDITUAAUD; empty: none
    QTest::addColumn<bool>("changed");
    QTest::newRow("ordinary user") << "CAROL" << "" << false;
    QTest::newRow("privilege refused") << "CAROL" << "NO" << false;
    QTest::newRow("privilege held") << "CAROL" << "YES" << true;
    QTest::newRow("security officer") << "QSECOFR" << "" << true;
}

void tst_MonitoringPolicies::onlyPrivilegeHoldersChangeThePolicies()
{
    QFETCH(QString, user);
    QFETCH(QString, privilege);
    QFETCH(bool, changed);
    if (!privilege.isEmpty())
        QVERIFY(m_host->query("YKDATA", QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('EDITUAAUD', '%1', '%2')")
                                            .arg(user, privilege)).ok);
    const auto client = signOn(user);
    QVERIFY(client);
    const CallReply reply = client->execute(monitorRow, QStringLiteral("YKSQLEXEC0"));
    QVERIFY(reply.complete);
    if (changed)
        QCOMPARE(reply.messages, QStringList());
    else
        QVERIFY2(reply.messages.value(0).startsWith("SQL0551"), qPrintable(reply.messages.value(0)));
    QCOMPARE(rows("SELECT COUNT(*) FROM YKMONAUD").value(0).value(0).toInt(), changed ? 1 : 0);
}

QTEST_MAIN(tst_MonitoringPolicies)
#include "tst_MonitoringPolicies.moc"
