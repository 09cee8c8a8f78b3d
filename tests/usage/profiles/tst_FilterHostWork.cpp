/*
 * Runs the filter pages' host lookups and PTF gates against the in-process host, with no window.
 * initTestCase puts the test user in DBAGRP and inserts a live job row; then each test clears the
 * host's log, so the programs called and the YKGETPTF calls seen belong to that test alone. Gate
 * tests first set which PTFs the host reports as applied, then send the context's checkPtf through
 * CheckPTF on the real connection, so every PTF a gate checks shows up as a host call.
 */
#include "clientshell/CheckPTF.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/usage/profiles/UsageHost.h"
#include "usage/profiles/FilterGates.h"
#include "usage/profiles/FilterValueLists.h"

#include <QtTest>

#include <memory>

using FilterRules::Gate;
using FilterRules::Page;
using Kind = FilterGates::Verdict::Kind;

// These declarations let the enum types be used as QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(FilterRules::Page)
Q_DECLARE_METATYPE(FilterRules::Gate)
Q_DECLARE_METATYPE(FilterGates::Verdict::Kind)

// The host work of the filter pages without a window, against an in-process host over
// TCP: what each page's select list is filled with, and the PTFs each gate asks the host
// for at a level.
class tst_FilterHostWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectListsHoldWhatTheHostLists_data();
    void selectListsHoldWhatTheHostLists();
    void gatesAskTheHostForEachPtf_data();
    void gatesAskTheHostForEachPtf();

private:
    QStringList ptfsAsked();

    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<UsageHost> m_usage;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void tst_FilterHostWork::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    m_usage = std::make_unique<UsageHost>(m_host->host());
    QVERIFY(m_usage->ready());
    QVERIFY(m_host->host().setGroup(ActiveHost::user(), QStringLiteral("DBAGRP")));
    QCOMPARE(m_usage->value(QStringLiteral("INSERT INTO YKRJOB (JOBUSER, JOBNAME, JOBNBR, CURUSER, CLIENTIP) "
                                           "VALUES ('QUSER', 'QZDASOINIT', '000042', 'ALICE', '10.0.0.1')")),
             QVariant());
}

void tst_FilterHostWork::init()
{
    m_host->clearLog();
    // Each test gets a fresh recorder, which cleanup drops, so a box left over from one test
    // cannot show up in the next.
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_FilterHostWork::cleanup()
{
    m_boxes.reset();
}

void tst_FilterHostWork::selectListsHoldWhatTheHostLists_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("listed");
    QTest::newRow("job users") << Page::JobUser << QStringList{"YKLSTOBJ"} << ActiveHost::user();
    QTest::newRow("current users") << Page::CurrentUser << QStringList{"YKLSTOBJ"} << ActiveHost::user();
    QTest::newRow("addresses of live jobs") << Page::IpAddress << QStringList{"YKLSTIPS"} << "10.0.0.1";
    QTest::newRow("group profiles") << Page::GroupProfile << QStringList{"YKLSTUSR"} << "DBAGRP";
    // Job names have no list: hasList is false, no host program is called and nothing is listed.
    QTest::newRow("job names have no list") << Page::JobName << QStringList() << QString();
}

void tst_FilterHostWork::selectListsHoldWhatTheHostLists()
{
    QFETCH(Page, page);
    QFETCH(QStringList, programs);
    QFETCH(QString, listed);
    QCOMPARE(FilterValueLists::hasList(page), !programs.isEmpty());
    const QStringList values = FilterValueLists::values(m_host->connection(), page);
    QCOMPARE(m_host->programsCalled(), programs);
    // With an empty expectation this requires that no empty value is listed.
    QCOMPARE(values.contains(listed), !listed.isEmpty());
    QCOMPARE(m_boxes->texts, QStringList());
}

QStringList tst_FilterHostWork::ptfsAsked()
{
    QStringList asked;
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == QLatin1String("YKGETPTF"))
            asked << call.parameters.value("PTF").trimmed();
    }
    return asked;
}

void tst_FilterHostWork::gatesAskTheHostForEachPtf_data()
{
    QTest::addColumn<Gate>("gate");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("below the release, nothing asked") << Gate::Files << "V05R01M00" << QStringList() << Kind::BelowRelease
                                                     << QString();
    QTest::newRow("every PTF applied") << Gate::TimeThreshold << "V05R03M00" << QStringList{"SI12727"}
                                       << Kind::Offered << QString();
    // At V05R04M00 all three PTFs are checked in order, but only SI28952, set as not applied, is
    // named in the message.
    QTest::newRow("the missing PTF named")
        << Gate::Files << "V05R04M00" << QStringList{"SI28951", "SI28952", "SI28953"} << Kind::MissingPtfs
        << "You are on V05R04M00 version of the OS and require following PTFs for File Filter functionality:  "
           "SI28952.  File Filter tab will not be displayed till the PTFs are applied.";
}

void tst_FilterHostWork::gatesAskTheHostForEachPtf()
{
    QFETCH(Gate, gate);
    QFETCH(QString, level);
    QFETCH(QStringList, asked);
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    // The applied state is set again in every row, so the rows do not depend on each other's
    // order.
    for (const QString &ptf : {QStringLiteral("SI12727"), QStringLiteral("SI28951"), QStringLiteral("SI28953")})
        QVERIFY(m_host->host().setPtfApplied(QStringLiteral("5722SS1"), ptf, true));
    QVERIFY(m_host->host().setPtfApplied(QStringLiteral("5722SS1"), QStringLiteral("SI28952"), false));
    ToolContext context = UsageHost::environment(m_host->connection());
    // This level replaces the environment's version, and it picks which PTFs the gate checks.
    context.as400Version = level;
    // The connection is captured by value, so the lambda does not read m_host later.
    context.checkPtf = [connection = m_host->connection()](const QString &ptf, const QString &product) {
        return CheckPTF(connection, ptf, product);
    };
    const FilterGates::Verdict verdict = FilterGates::check(gate, context);
    QCOMPARE(ptfsAsked(), asked);
    QCOMPARE(verdict.kind, kind);
    QCOMPARE(verdict.message, message);
}

QTEST_MAIN(tst_FilterHostWork)
#include "tst_FilterHostWork.moc"
