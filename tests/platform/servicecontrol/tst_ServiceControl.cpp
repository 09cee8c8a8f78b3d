/*
 * One PrivateBus serves the whole run and is checked once in initTestCase; init makes a new
 * FakeSystemdManager before each test, so recorded calls and queued failures never carry across
 * tests. Each test opens a client connection under its own name, gives it to ServiceControl, acts,
 * then inspects the manager or the error text.
 */
#include "platform/servicecontrol/ServiceControl.h"
#include "tests/fixtures/FakeSystemdManager.h"
#include "tests/fixtures/PrivateBus.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Unit name every test uses; it also appears in the call strings the manager records.
const QString unit = QStringLiteral("example.service");

} // namespace

// The calls against a fake service manager on a private bus: what reached the manager,
// the states it reports, its errors in its own words.
class tst_ServiceControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void stopAndStartMoveTheState();
    void unitFiles();
    void managerErrors_data();
    void managerErrors();
    void noBus();

private:
    PrivateBus m_bus;
    std::unique_ptr<FakeSystemdManager> m_manager;
};

void tst_ServiceControl::initTestCase()
{
    QVERIFY2(m_bus.error().isEmpty(), qPrintable(m_bus.error()));
}

void tst_ServiceControl::init()
{
    // The old manager is reset before the new one is made, so the two never exist at once on the
    // bus.
    m_manager.reset();
    m_manager = std::make_unique<FakeSystemdManager>(m_bus);
    QVERIFY2(m_manager->error().isEmpty(), qPrintable(m_manager->error()));
}

void tst_ServiceControl::stopAndStartMoveTheState()
{
    ServiceControl control(m_bus.connect(QStringLiteral("client-states")));
    m_manager->setActiveState(unit, QStringLiteral("active"));
    QString error;
    QCOMPARE(control.activeState(unit, &error), QStringLiteral("active"));
    QVERIFY(control.stopUnit(unit, &error));
    // After stopUnit the fake reports deactivating on the next query and inactive on the one
    // after, so each activeState call moves the state one step; startUnit does the same through
    // activating.
    QCOMPARE(control.activeState(unit, &error), QStringLiteral("deactivating"));
    QCOMPARE(control.activeState(unit, &error), QStringLiteral("inactive"));
    QVERIFY(control.startUnit(unit, &error));
    QCOMPARE(control.activeState(unit, &error), QStringLiteral("activating"));
    QCOMPARE(control.activeState(unit, &error), QStringLiteral("active"));
    QVERIFY(error.isEmpty());
    // Only calls beginning with St are kept for the comparison; both went out with the mode
    // replace.
    QCOMPARE(m_manager->calls().filter(QRegularExpression("^St")),
             (QStringList{"StopUnit example.service replace", "StartUnit example.service replace"}));
}

void tst_ServiceControl::unitFiles()
{
    ServiceControl control(m_bus.connect(QStringLiteral("client-files")));
    QString error;
    QVERIFY(control.reload(&error));
    QVERIFY(control.enableUnitFiles({unit}, &error));
    QVERIFY(control.disableUnitFiles({unit}, &error));
    // The whole call list is compared here, so ServiceControl must make these three calls with
    // these arguments, in this order, and no others.
    QCOMPARE(m_manager->calls(), (QStringList{"Reload", "EnableUnitFiles example.service persistent force",
                                              "DisableUnitFiles example.service persistent"}));
}

void tst_ServiceControl::managerErrors_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("StopUnit") << "StopUnit";
    QTest::newRow("StartUnit") << "StartUnit";
    QTest::newRow("LoadUnit") << "LoadUnit";
    QTest::newRow("EnableUnitFiles") << "EnableUnitFiles";
}

void tst_ServiceControl::managerErrors()
{
    QFETCH(QString, method);
    ServiceControl control(m_bus.connect(QStringLiteral("client-errors")));
    // failNext queues a failure for the named method; the test expects its message, not the D-Bus
    // error name, in error.
    m_manager->failNext(method, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                        QStringLiteral("Access denied to example.service."));
    QString error;
    bool ok = true;
    if (method == QLatin1String("StopUnit"))
        ok = control.stopUnit(unit, &error);
    else if (method == QLatin1String("StartUnit"))
        ok = control.startUnit(unit, &error);
    else if (method == QLatin1String("LoadUnit"))
        ok = !control.activeState(unit, &error).isEmpty();
    else
        ok = control.enableUnitFiles({unit}, &error);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Access denied to example.service."));
}

void tst_ServiceControl::noBus()
{
    // The bus address points at a path that does not exist, so the connection cannot be made and
    // each call must report failure with an error text or an empty state.
    ServiceControl control(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("client-none")));
    QString error;
    QVERIFY(!control.stopUnit(unit, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(control.activeState(unit, &error).isEmpty());
}

QTEST_GUILESS_MAIN(tst_ServiceControl)
#include "tst_ServiceControl.moc"
