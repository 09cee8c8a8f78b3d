/*
 * Tests TDebugForm, the configuration dialog that shows and stores the TSDebug switch under the
 * product key and, when Reset is checked, redoes the configuration and restarts the service unit.
 * ConfigurationScript supplies the system, password and interval that the reconfiguration asks
 * for, and records the message boxes shown. A FakeSystemdManager on a PrivateBus answers the
 * ServiceControl's stop and start jobs and records each call. QUILLANTREX_PASSWORD_FILE points the
 * password file into the temporary directory. Before each test, init builds a fresh manager, sets
 * TSDebug to 0 and deletes the password file, so every test starts from the same state.
 */
#include "ConfigurationScript.h"

#include "hostaccess/TBsComm.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/servicecontrol/ServiceControl.h"
#include "pushservice/DebugSetting.h"
#include "pushservice/ServiceIdentity.h"
#include "pushservice/ServicePassword.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/config/ServiceRestart.h"
#include "pushservice/config/TDebugForm.h"
#include "tests/fixtures/FakeSystemdManager.h"
#include "tests/fixtures/HostFixture.h"
#include "tests/fixtures/PrivateBus.h"

#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using Behaviour = FakeSystemdManager::Behaviour;

namespace {

const QString systemName = QStringLiteral("SYSD");
const QString productKey = QStringLiteral("\\SOFTWARE\\Quillantrex");

// Returns a null QVariant when the key or the TSDebug value is missing, so a test can tell a
// deleted value from a stored 0.
QVariant debugValue()
{
    Registry key;
    if (!key.openKeyReadOnly(productKey) || !key.valueExists(QStringLiteral("TSDebug")))
        return QVariant();
    return key.readInteger(QStringLiteral("TSDebug"));
}

// A null QVariant deletes TSDebug; any other value is written as an integer, and the key is
// created if needed.
void setDebugValue(const QVariant &value)
{
    Registry key;
    key.openKey(productKey, true);
    value.isNull() ? (void)key.deleteValue(QStringLiteral("TSDebug"))
                   : (void)key.writeInteger(QStringLiteral("TSDebug"), value.toInt());
}

} // namespace

// The configuration program's form: the debug switch in the service's registry, and
// the reset that redoes the configuration against an in-process host and restarts
// the unit through a fake service manager on a private bus.
class tst_TDebugForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensOnTheStoredSetting_data();
    void opensOnTheStoredSetting();
    void okWritesTheChoice_data();
    void okWritesTheChoice();
    void cancelWritesNothing();
    void resetRestartsTheService_data();
    void resetRestartsTheService();
    void stuckStopEndsAtTheDeadline();
    void managerRefusal();
    void noSystemBusIsToldOnce();
    void failedReconfigurationKeepsTheFormOpen();

private:
    QString unit() const { return ServiceIdentity::unitName(); }
    // Runs OK with the reset chosen, the script signing on.
    void resetWith(ConfigurationScript &script, TDebugForm &form);

    HostFixture m_host;
    QTemporaryDir m_dir;
    PrivateBus m_bus;
    std::unique_ptr<FakeSystemdManager> m_manager;
    std::unique_ptr<ServiceControl> m_control;
};

void tst_TDebugForm::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    QVERIFY2(m_bus.error().isEmpty(), qPrintable(m_bus.error()));
    // Set before any form exists, so every reconfiguration writes its password into m_dir.
    qputenv("QUILLANTREX_PASSWORD_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("password"))));
    m_host.configureSystem(systemName);
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeBool(QStringLiteral("AUTOCONFIG"), false);
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    // Gives the configured system a user for the sign-on that a reset performs.
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    // Bound to a private bus connection, so stop and start jobs reach the fake manager rather than
    // a real one.
    m_control = std::make_unique<ServiceControl>(m_bus.connect(QStringLiteral("configuration")));
}

void tst_TDebugForm::init()
{
    // A new manager for each test, so recorded calls, unit states and behaviours never carry over
    // from one test to the next.
    m_manager = std::make_unique<FakeSystemdManager>(m_bus);
    QVERIFY2(m_manager->error().isEmpty(), qPrintable(m_manager->error()));
    setDebugValue(0);
    // Removed so that a test sees a password file only if its own reset wrote one.
    QFile::remove(m_dir.filePath(QStringLiteral("password")));
}

void tst_TDebugForm::cleanup()
{
    m_manager.reset();
}

void tst_TDebugForm::opensOnTheStoredSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("off");
    // Only 1 checks DebugOn. Any other stored number, such as 7, checks DebugOff, and a missing
    // value checks neither button.
    QTest::newRow("1") << QVariant(1) << true << false;
    QTest::newRow("0") << QVariant(0) << false << true;
    QTest::newRow("another value") << QVariant(7) << false << true;
    QTest::newRow("none: nothing chosen") << QVariant() << false << false;
}

void tst_TDebugForm::opensOnTheStoredSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, on);
    QFETCH(bool, off);
    setDebugValue(stored);
    TDebugForm form(*m_control);
    QCOMPARE(form.DebugOn->isChecked(), on);
    QCOMPARE(form.DebugOff->isChecked(), off);
    QVERIFY(!form.Reset->isChecked());
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillantrex Service re-configuration information"));
}

void tst_TDebugForm::okWritesTheChoice_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("on") << QVariant(0) << "DebugOn" << QVariant(1);
    // Choosing off stores 0 rather than deleting the value, and with nothing chosen the missing
    // value stays missing.
    QTest::newRow("off writes 0, not a deleted value") << QVariant(1) << "DebugOff" << QVariant(0);
    QTest::newRow("nothing chosen: no change") << QVariant() << QString() << QVariant();
}

void tst_TDebugForm::okWritesTheChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, choice);
    QFETCH(QVariant, written);
    setDebugValue(stored);
    ConfigurationScript script;
    TDebugForm form(*m_control);
    if (!choice.isEmpty())
        form.findChild<QRadioButton *>(choice)->setChecked(true);
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(debugValue(), written);
    // OK without Reset neither calls the service manager nor opens any configuration window.
    QVERIFY(m_manager->calls().isEmpty());
    QVERIFY(script.windows.isEmpty());
}

void tst_TDebugForm::cancelWritesNothing()
{
    TDebugForm form(*m_control);
    form.DebugOn->setChecked(true);
    form.Reset->setChecked(true);
    form.Button2Click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // Cancel keeps the stored 0 and starts no job, even with DebugOn and Reset both checked.
    QCOMPARE(debugValue(), QVariant(0));
    QVERIFY(m_manager->calls().isEmpty());
}

void tst_TDebugForm::resetWith(ConfigurationScript &script, TDebugForm &form)
{
    script.system = systemName;
    script.password = HostFixture::password();
    script.interval = 20;
    form.Reset->setChecked(true);
    form.Button1Click();
}

void tst_TDebugForm::resetRestartsTheService_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("running") << "active";
    // A unit that is inactive or failed counts as stopped, so the form still issues both the stop
    // and the start.
    QTest::newRow("already stopped counts as stopped") << "inactive";
    QTest::newRow("failed counts as stopped") << "failed";
}

void tst_TDebugForm::resetRestartsTheService()
{
    QFETCH(QString, state);
    m_manager->setActiveState(unit(), state);
    ConfigurationScript script;
    TDebugForm form(*m_control);
    resetWith(script, form);

    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(script.boxes, QStringList());
    // The ^St filter keeps only the StopUnit and StartUnit calls, in the order they were made,
    // each in replace mode.
    const QStringList jobs = m_manager->calls().filter(QRegularExpression(QStringLiteral("^St")));
    QCOMPARE(jobs, (QStringList{"StopUnit quillantrex.service replace", "StartUnit quillantrex.service replace"}));
    QCOMPARE(m_manager->activeState(unit()), QStringLiteral("active"));
    QString error;
    // The reconfiguration stored the host's password in the redirected password file.
    QCOMPARE(ServicePassword::read(m_dir.filePath(QStringLiteral("password")), &error),
             std::optional<QString>(HostFixture::password()));
}

// A unit that never stops: the wait ends at its deadline, no start follows, and the
// user is told to restart by hand; the configuration itself was redone.
void tst_TDebugForm::stuckStopEndsAtTheDeadline()
{
    m_manager->setActiveState(unit(), QStringLiteral("active"));
    m_manager->setBehaviour(Behaviour::StuckStopping);
    ConfigurationScript script;
    TDebugForm form(*m_control);
    // Set before the reset, so that the wait for the stuck stop reaches its deadline within the
    // test.
    form.restart().setTiming({300, 300, 20});
    resetWith(script, form);

    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(script.boxes, QStringList{ServiceTexts::restartFailed()});
    QVERIFY(script.boxes.first().contains(QStringLiteral("systemctl start quillantrex.service")));
    QVERIFY(m_manager->calls().filter(QStringLiteral("StartUnit")).isEmpty());
    // The unit is left deactivating, since no start was ever sent.
    QCOMPARE(m_manager->activeState(unit()), QStringLiteral("deactivating"));
}

// The manager's own text is shown, and the restart box follows.
void tst_TDebugForm::managerRefusal()
{
    m_manager->setActiveState(unit(), QStringLiteral("active"));
    // Makes the next StopUnit fail with a D-Bus access-denied error. The box must show the message
    // text, not the error name.
    m_manager->failNext(QStringLiteral("StopUnit"), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                        QStringLiteral("Interactive authentication required."));
    ConfigurationScript script;
    TDebugForm form(*m_control);
    resetWith(script, form);
    QCOMPARE(script.boxes, (QStringList{"Interactive authentication required.", ServiceTexts::restartFailed()}));
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

// Without a system bus the user is told so once, then to restart by hand.
void tst_TDebugForm::noSystemBusIsToldOnce()
{
    // No bus connection exists under this name, so the ServiceControl cannot reach any service
    // manager.
    ServiceControl unreachable(QDBusConnection(QStringLiteral("no such bus")));
    ConfigurationScript script;
    TDebugForm form(unreachable);
    resetWith(script, form);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(script.boxes.size(), 2);
    QVERIFY2(script.boxes.first().startsWith(QStringLiteral("The service manager cannot be reached")),
             qPrintable(script.boxes.first()));
    QCOMPARE(script.boxes.last(), ServiceTexts::restartFailed());
}

void tst_TDebugForm::failedReconfigurationKeepsTheFormOpen()
{
    ConfigurationScript script; // closes the chooser
    TDebugForm form(*m_control);
    form.DebugOn->setChecked(true);
    form.Reset->setChecked(true);
    // -1 is neither Accepted nor Rejected, so the unchanged result shows that OK did not close the
    // form.
    form.setResult(-1);
    form.Button1Click();
    QCOMPARE(form.result(), -1);
    QCOMPARE(script.boxes.last(), ServiceTexts::reconfigurationFailed());
    QVERIFY(m_manager->calls().isEmpty());
    // The debug choice is still written as 1 even though the reconfiguration failed, and no
    // manager call follows.
    QCOMPARE(debugValue(), QVariant(1));
}

QTEST_MAIN(tst_TDebugForm)
#include "tst_TDebugForm.moc"
