/*
 * Tests installing and uninstalling the service through a fake systemd manager on a private D-Bus,
 * plus the parsing of command-line switches and a check of the generated unit with
 * systemd-analyze. initTestCase points the unit folder, the password file and the registry at the
 * temporary folder and builds one ServiceControl. init replaces the fake manager before each test,
 * so its call log and any refusal set with failNext start fresh, and it removes the unit, the
 * password file and the debug setting. The checks read back what landed on disk and the calls the
 * manager recorded.
 */
#include "ConfigurationScript.h"

#include "hostaccess/TBsComm.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/servicecontrol/ServiceControl.h"
#include "pushservice/DebugSetting.h"
#include "pushservice/ServiceIdentity.h"
#include "pushservice/ServicePassword.h"
#include "pushservice/ServiceSwitches.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/UnitFile.h"
#include "pushservice/config/ServiceInstaller.h"
#include "tests/fixtures/FakeSystemdManager.h"
#include "tests/fixtures/HostFixture.h"
#include "tests/fixtures/PrivateBus.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString systemName = QStringLiteral("SYSI");

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Installing and removing the unit, through a fake service manager on a private bus,
// with the unit folder, the password file and the registry in a temporary folder.
class tst_ServiceInstaller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void switches_data();
    void switches();
    void installWithoutAScreen_data();
    void installWithoutAScreen();
    void installConfigures();
    void refusedEnableLeavesNoUnit();
    void refusedReinstallKeepsTheInstalledUnit();
    void uninstall();
    void unitPassesSystemdVerify_data();
    void unitPassesSystemdVerify();

private:
    QString unitPath() const { return m_dir.filePath(QStringLiteral("units/quillantrex.service")); }
    QString passwordPath() const { return m_dir.filePath(QStringLiteral("etc/password")); }

    HostFixture m_host;
    QTemporaryDir m_dir;
    PrivateBus m_bus;
    std::unique_ptr<FakeSystemdManager> m_manager;
    std::unique_ptr<ServiceControl> m_control;
};

void tst_ServiceInstaller::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    QVERIFY2(m_bus.error().isEmpty(), qPrintable(m_bus.error()));
    // Set before the registry is first opened below, so the writes in these tests go to the
    // temporary folder.
    qputenv("QUILLANTREX_UNIT_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("units"))));
    qputenv("QUILLANTREX_PASSWORD_FILE", QFile::encodeName(passwordPath()));
    qputenv("QUILLANTREX_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("state/registry.db"))));
    m_host.configureSystem(systemName);
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeBool(QStringLiteral("AUTOCONFIG"), false);
    // One ServiceControl serves all tests on its own bus connection; only the manager behind it
    // changes per test.
    m_control = std::make_unique<ServiceControl>(m_bus.connect(QStringLiteral("installer")));
}

void tst_ServiceInstaller::init()
{
    m_manager = std::make_unique<FakeSystemdManager>(m_bus);
    QVERIFY2(m_manager->error().isEmpty(), qPrintable(m_manager->error()));
    QFile::remove(unitPath());
    QFile::remove(passwordPath());
    DebugSetting::remove();
}

void tst_ServiceInstaller::cleanup()
{
    // Destroys this test's manager, so init() builds a new one for the next test.
    m_manager.reset();
}

void tst_ServiceInstaller::switches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("install");
    QTest::addColumn<bool>("uninstall");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("unknown");
    // Switches start with a slash, a hyphen or two hyphens and match in any case. A word without
    // one is reported as unknown rather than taken as install, and a recognised switch is still
    // parsed next to an unknown one.
    QTest::newRow("none: run as the service") << QStringList{} << false << false << false << QString();
    QTest::newRow("/INSTALL") << QStringList{"/INSTALL"} << true << false << false << QString();
    QTest::newRow("-install /silent") << QStringList{"-install", "/silent"} << true << false << true << QString();
    QTest::newRow("--Uninstall") << QStringList{"--Uninstall"} << false << true << false << QString();
    QTest::newRow("no slash or hyphen") << QStringList{"install"} << false << false << false << "install";
    QTest::newRow("unknown") << QStringList{"/SILENT", "/START"} << false << false << true << "/START";
}

void tst_ServiceInstaller::switches()
{
    QFETCH(QStringList, arguments);
    const ServiceSwitches parsed = ServiceSwitches::parse(arguments);
    QTEST(parsed.install, "install");
    QTEST(parsed.uninstall, "uninstall");
    QTEST(parsed.silent, "silent");
    QTEST(parsed.unknown, "unknown");
}

void tst_ServiceInstaller::installWithoutAScreen_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("confirmed") << false;
    QTest::newRow("silent") << true;
}

// No one to configure with: the warning, the debug log off, an empty owner-only
// password file so that the unit's credential loads, and the unit written and enabled.
void tst_ServiceInstaller::installWithoutAScreen()
{
    QFETCH(bool, silent);
    ConfigurationScript script;
    ServiceInstaller installer(*m_control);
    // The second argument, false, asks for no configuration. In both rows silent drops only the
    // closing success message, not the incomplete-installation warning.
    QVERIFY(installer.install(QStringLiteral("/usr/sbin/quillantrexd"), false, silent));

    QStringList boxes{ServiceTexts::incompleteInstallation()};
    if (!silent)
        boxes << QStringLiteral("Quillantrex Service was installed.");
    QCOMPARE(script.boxes, boxes);
    QVERIFY(script.windows.isEmpty());
    QVERIFY(DebugSetting::exists());
    QVERIFY(!DebugSetting::isOn());
    // Reload comes before enabling, and the enable call carries the persistent and force flags.
    QCOMPARE(m_manager->calls(), (QStringList{"Reload", "EnableUnitFiles quillantrex.service persistent force"}));
    const QString unit = readFile(unitPath());
    QCOMPARE(unit, UnitFile::text(QStringLiteral("/usr/sbin/quillantrexd")));
    QVERIFY(unit.contains(QStringLiteral("\nExecStart=/usr/sbin/quillantrexd\n")));
    QVERIFY(unit.contains(QStringLiteral("\nLoadCredential=password:") + passwordPath() + QLatin1Char('\n')));
    QVERIFY(unit.contains(QStringLiteral("\nType=notify\n")));
    // The file exists, only its owner may read and write it (0600), and it is empty.
    struct stat status{};
    QCOMPARE(::stat(QFile::encodeName(passwordPath()).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    QCOMPARE(status.st_size, off_t(0));
}

void tst_ServiceInstaller::installConfigures()
{
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    ConfigurationScript script;
    script.system = systemName;
    script.password = HostFixture::password();
    ServiceInstaller installer(*m_control);
    // Configuring during install uses the scripted system and password, so the password must land
    // in the redirected file and the unit must be written.
    QVERIFY(installer.install(QStringLiteral("/usr/sbin/quillantrexd"), true, true));
    QCOMPARE(script.boxes, QStringList());
    QVERIFY(script.saveForced);
    QString error;
    QCOMPARE(ServicePassword::read(passwordPath(), &error), std::optional<QString>(HostFixture::password()));
    QVERIFY(QFile::exists(unitPath()));
}

void tst_ServiceInstaller::refusedEnableLeavesNoUnit()
{
    // Only the next EnableUnitFiles call fails, with the given D-Bus error name and message, and
    // that message must reach the box text.
    m_manager->failNext(QStringLiteral("EnableUnitFiles"), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                        QStringLiteral("Access denied."));
    ConfigurationScript script;
    ServiceInstaller installer(*m_control);
    QVERIFY(!installer.install(QStringLiteral("/usr/sbin/quillantrexd"), false, true));
    QCOMPARE(script.boxes.last(), QStringLiteral("Quillantrex Service could not be installed: Access denied."));
    // The unit written before the refused enable is gone again, and the manager was reloaded last.
    QVERIFY(!QFile::exists(unitPath()));
    QCOMPARE(m_manager->calls().last(), QStringLiteral("Reload"));
}

// Installed again where the manager refuses: the unit that was installed is still there.
void tst_ServiceInstaller::refusedReinstallKeepsTheInstalledUnit()
{
    ConfigurationScript script;
    ServiceInstaller installer(*m_control);
    QVERIFY(installer.install(QStringLiteral("/usr/sbin/quillantrexd"), false, true));
    QFile installed(unitPath());
    QVERIFY(installed.open(QIODevice::ReadOnly));
    const QByteArray unit = installed.readAll();
    installed.close();
    m_manager->failNext(QStringLiteral("EnableUnitFiles"), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                        QStringLiteral("Access denied."));
    // A different daemon path is used, so an overwritten unit would differ from the saved bytes in
    // its ExecStart line.
    QVERIFY(!installer.install(QStringLiteral("/opt/other/quillantrexd"), false, true));
    QCOMPARE(script.boxes.last(), QStringLiteral("Quillantrex Service could not be installed: Access denied."));
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), unit);
    QCOMPARE(m_manager->calls().last(), QStringLiteral("Reload"));
}

void tst_ServiceInstaller::uninstall()
{
    ConfigurationScript script;
    ServiceInstaller installer(*m_control);
    QVERIFY(installer.install(QStringLiteral("/usr/sbin/quillantrexd"), false, true));
    QVERIFY(installer.uninstall(false));
    QVERIFY(!QFile::exists(unitPath()));
    QVERIFY(!DebugSetting::exists());
    // mid(2) skips the install's Reload and EnableUnitFiles; uninstalling disables the unit and
    // then reloads.
    QCOMPARE(m_manager->calls().mid(2), (QStringList{"DisableUnitFiles quillantrex.service persistent", "Reload"}));
    QCOMPARE(script.boxes.last(), QStringLiteral("Quillantrex Service was uninstalled."));
}

// The unit as installation writes it, for the daemon as built.
void tst_ServiceInstaller::unitPassesSystemdVerify_data()
{
    // The folders of the daemon and of its store and password file; empty: as built.
    QTest::addColumn<QString>("daemonFolder");
    QTest::addColumn<QString>("storeFolder");
    QTest::newRow("as built") << QString() << QString();
    // A blank and a percent sign are the cases that would split a path or read as a specifier if
    // the unit text let them through unchanged.
    QTest::newRow("a blank") << "Pilvaro Tools" << "Pilvaro Tools";
    QTest::newRow("a percent sign") << "100%tools" << "100%tools";
    // systemd runs no program whose path has these.
    QTest::newRow("quotes and a backslash in the store's") << QString() << "it's \\\"new\"";
}

// Wherever the daemon, its store and its password file are, systemd runs that daemon
// with that store: nothing in their paths splits them or reads as a specifier.
void tst_ServiceInstaller::unitPassesSystemdVerify()
{
    QFETCH(QString, daemonFolder);
    QFETCH(QString, storeFolder);
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    QVERIFY2(!analyze.isEmpty(), "systemd-analyze is missing (scripts/install-deps installs it)");
    const QByteArray registry = qgetenv("QUILLANTREX_REGISTRY");
    const QByteArray password = qgetenv("QUILLANTREX_PASSWORD_FILE");
    // Puts back the store and password variables however the test ends, so later rows and tests
    // use the shared temporary paths.
    const auto restore = qScopeGuard([&] {
        qputenv("QUILLANTREX_REGISTRY", registry);
        qputenv("QUILLANTREX_PASSWORD_FILE", password);
    });
    // DAEMON is the built daemon's path. Other folders get a symbolic link to it, made only when
    // none exists yet.
    QString daemon = QStringLiteral(DAEMON);
    if (!daemonFolder.isEmpty()) {
        const QDir folder(m_dir.filePath(daemonFolder));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        daemon = folder.filePath(QStringLiteral("quillantrexd"));
        QVERIFY(QFile::exists(daemon) || QFile::link(QStringLiteral(DAEMON), daemon));
    }
    if (!storeFolder.isEmpty()) {
        const QDir folder(m_dir.filePath(storeFolder));
        qputenv("QUILLANTREX_REGISTRY", QFile::encodeName(folder.filePath(QStringLiteral("registry.db"))));
        qputenv("QUILLANTREX_PASSWORD_FILE", QFile::encodeName(folder.filePath(QStringLiteral("password"))));
    }
    const QString path = m_dir.filePath(QStringLiteral("verify/quillantrex.service"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(UnitFile::text(daemon).toUtf8());
    file.close();

    QProcess verify;
    // Runs systemd-analyze verify on the written file and waits up to 60 s for it.
    verify.start(analyze, {QStringLiteral("verify"), path});
    QVERIFY(verify.waitForFinished(60000));
    const QString output = QString::fromUtf8(verify.readAllStandardOutput() + verify.readAllStandardError());
    QVERIFY2(verify.exitStatus() == QProcess::NormalExit && verify.exitCode() == 0, qPrintable(output));
    // Besides a zero exit code, no line of output may name the unit file, so a warning about the
    // unit fails the test too.
    QVERIFY2(!output.contains(QStringLiteral("quillantrex.service:")), qPrintable(output));
}

QTEST_MAIN(tst_ServiceInstaller)
#include "tst_ServiceInstaller.moc"
