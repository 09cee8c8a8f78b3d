#include "monitor/activeusers/TSysForm.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "tests/fixtures/HostFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString systemName = QStringLiteral("SYSI");

// This process reads the store at `store` while it lives, as another program would.
class StoreInUse
{
public:
    explicit StoreInUse(const QString &store) : m_saved(qgetenv("PILVARO_REGISTRY"))
    {
        qputenv("PILVARO_REGISTRY", QFile::encodeName(store));
    }
    ~StoreInUse()
    {
        if (m_saved.isEmpty())
            qunsetenv("PILVARO_REGISTRY");
        else
            qputenv("PILVARO_REGISTRY", m_saved);
    }
    StoreInUse(const StoreInUse &) = delete;
    StoreInUse &operator=(const StoreInUse &) = delete;

private:
    QByteArray m_saved;
};

QString registryValue(const QString &store, const QString &key, const QString &name)
{
    const StoreInUse inUse(store);
    Registry registry;
    return registry.openKeyReadOnly(key) ? registry.readString(name) : QString();
}

// Every REPORT value under `key` (and the keys below it) of the store at `store`.
QStringList reportsUnder(const QString &store, const QString &key)
{
    const StoreInUse inUse(store);
    QStringList reports;
    QStringList keys{key};
    while (!keys.isEmpty()) {
        const QString path = keys.takeFirst();
        Registry registry;
        if (!registry.openKeyReadOnly(path))
            continue;
        if (!registry.readString(QStringLiteral("REPORT")).isEmpty())
            reports << registry.readString(QStringLiteral("REPORT"));
        for (const QString &below : registry.keyNames())
            keys << path + u'\\' + below;
    }
    return reports;
}

} // namespace

// Each program's install component alone, as the README installs it, into a prefix of
// its own: its setup program is there and sets it up for a system on an in-process
// host, and the installed program starts offscreen on that registry, gets past its
// registry checks and its start-up timer (the catalogue it registers), and waits at the
// system chooser; the files it reads at run time are installed.
class tst_Components : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void componentSetsUpAndStartsAlone_data();
    void componentSetsUpAndStartsAlone();

private:
    HostFixture m_host;
};

void tst_Components::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
}

void tst_Components::componentSetsUpAndStartsAlone_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("catalogue"); // the Version the program registers, if it does at start
    QTest::addColumn<QStringList>("layouts");
    QTest::addColumn<bool>("runsReports"); // those of its catalogue
    QTest::newRow("database") << "database" << "database" << "1.0.0.11" << QStringList{"dbprof.dlo"} << true;
    QTest::newRow("security") << "security" << "security" << "1.0.0.21" << QStringList{"SECVIEW.DLO"} << true;
    QStringList monitorLayouts{"AUDVIEW.DLO", "LOCKGRID.DLO", "MTXGRID.DLO", "SEMGRID.DLO", "SEMGRID2.DLO", "QtempGrid.DLO"};
    for (const TSysForm::DataView &view : TSysForm::dataViews())
        monitorLayouts << view.layout;
    QTest::newRow("monitor") << "monitor" << "monitor" << "1.0.0.21" << monitorLayouts << false;
    QTest::newRow("resources") << "resources" << "resources" << QString() << QStringList() << false;
}

void tst_Components::componentSetsUpAndStartsAlone()
{
    QFETCH(QString, component);
    QFETCH(QString, program);
    QFETCH(QString, catalogue);
    QFETCH(QStringList, layouts);
    QFETCH(bool, runsReports);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(BINARY_DIR),
                                                  QStringLiteral("--prefix"), prefix.path(),
                                                  QStringLiteral("--component"), component});
    QVERIFY(install.waitForFinished(100000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    const QString store = prefix.filePath(QStringLiteral("registry.db"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PILVARO_REGISTRY"), store);
    environment.insert(QStringLiteral("ODBCINI"), prefix.filePath(QStringLiteral("odbc.ini")));
    environment.insert(QStringLiteral("HOME"), prefix.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), prefix.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString data = prefix.filePath(QStringLiteral("share/pilvaro"));
    const QString setupProgram = prefix.filePath(QStringLiteral("bin/pilvaro-setup"));
    QVERIFY2(QFile::exists(setupProgram), "pilvaro-setup is not installed");
    const QList<QStringList> setups = {{QStringLiteral("install"), data},
                                       {QStringLiteral("system"), systemName, QStringLiteral("127.0.0.1"),
                                        QString::number(m_host.host().port()), HostFixture::user()}};
    for (const QStringList &arguments : setups) {
        QProcess setup;
        setup.setProcessEnvironment(environment);
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(setupProgram, arguments);
        QVERIFY(setup.waitForFinished(60000));
        QVERIFY2(setup.exitCode() == 0, setup.readAll().constData());
    }
    QCOMPARE(registryValue(store, FamilyKey::path(), QStringLiteral("InstallDir")), QDir(data).absolutePath());
    for (const QString &layout : std::as_const(layouts))
        QVERIFY2(QFile::exists(QDir(data).filePath(QStringLiteral("layouts/") + layout)), qPrintable(layout));

    QProcess started;
    started.setProcessEnvironment(environment);
    started.setProcessChannelMode(QProcess::MergedChannels);
    started.start(prefix.filePath(QStringLiteral("bin/") + program), {});
    QVERIFY(started.waitForStarted());
    // Its registry checks passed: the display defaults are written as it starts.
    QTRY_COMPARE_WITH_TIMEOUT(registryValue(store, FamilyKey::path(), QStringLiteral("FirstScreen")),
                              QStringLiteral("ASSIST"), 60000);
    if (!catalogue.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(registryValue(store, FamilyKey::sub(QStringLiteral("Groups")), QStringLiteral("Version")),
                                  catalogue, 60000);
    QCOMPARE(started.state(), QProcess::Running);
    started.terminate();
    QVERIFY(started.waitForFinished(60000));
    // The reports of the catalogue it runs them from are there.
    const QStringList reports = reportsUnder(store, FamilyKey::sub(QStringLiteral("Reports\\UserAccess")));
    if (component == QLatin1String("security"))
        QCOMPARE(reports.size(), 7);
    for (const QString &report : runsReports ? reports : QStringList())
        QVERIFY2(QFile::exists(QDir(data).filePath(QStringLiteral("reports/") + report)), qPrintable(report));
}

QTEST_MAIN(tst_Components)
#include "tst_Components.moc"
