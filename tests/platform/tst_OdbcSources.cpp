/*
 * Tests OdbcSources against real unixODBC configuration files and the odbcinst tool. initTestCase
 * points the system configuration folder and the registry store at temporary folders that last the
 * whole run. init then gives each test a fresh user folder, points ODBCINI and HOME into it, and
 * rewrites the system files so two drivers are installed. A test seeds files with write, calls
 * OdbcSources, and checks its answers, the user file's text through read, and what odbcinst
 * reports. Together the tests cover reading, name and value checks, creating, replacing, changing
 * and removing data sources, a file that cannot be written, and driver names taken from registry
 * settings.
 */
#include "platform/OdbcSources.h"
#include "platform/Registry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Scope = OdbcSources::Scope;
using Values = OdbcSources::Values;

// Every test works on real unixODBC files in a folder of its own. unixODBC reads
// ODBCSYSINI once per process, so the system files stay in one folder that each test
// rewrites; and it caches values it has read for a few seconds, so each test uses
// data source names of its own instead of rewriting another test's.
class tst_OdbcSources : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test. The environment must be set here because every later OdbcSources
    // call and odbcinst run depends on it.
    void initTestCase();
    void init();

    void readsSeededFiles();
    void sameDriverFile_data();
    void sameDriverFile();
    void checkName_data();
    void checkName();
    void createIsReadableByOdbcinst();
    void createRefuses_data();
    void createRefuses();
    void replaceChecksBeforeRemoving();
    void writeValueChangesOneValue();
    void removeDropsSectionAndListEntry();
    void unwritableFileIsReported();
    void driverNamesComeFromSettings();

private:
    void write(const QString &fileName, const QByteArray &text);
    QString read(const QString &fileName) const;
    QString odbcinst(const QStringList &arguments) const;

    // Held by pointer so init can replace it for each test; replacing it destroys the previous
    // folder and removes it with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives for the whole run, so registry values written by one test remain visible to later
    // ones.
    QTemporaryDir m_registryDir;
    QTemporaryDir m_systemDir;
};

void tst_OdbcSources::initTestCase()
{
    QVERIFY(m_registryDir.isValid());
    QVERIFY(m_systemDir.isValid());
    qputenv("ODBCSYSINI", m_systemDir.path().toUtf8());
    // Sends registry reads and writes to a file in a temporary folder, so
    // driverNamesComeFromSettings writes no real settings.
    qputenv("PILVARO_REGISTRY", m_registryDir.filePath("registry.db").toUtf8());
}

void tst_OdbcSources::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // ODBCINI and HOME both point into the new folder, so the user file of each test is
    // <folder>/.odbc.ini.
    qputenv("ODBCINI", m_dir->filePath(".odbc.ini").toUtf8());
    qputenv("HOME", m_dir->path().toUtf8());
    // Emptying the system data source file removes anything an earlier test wrote to the shared
    // system folder.
    write("etc/odbc.ini", "");
    // The section names of these two drivers, in this order, are what installedDrivers is expected
    // to return in readsSeededFiles.
    write("etc/odbcinst.ini", "[IBM i Access ODBC Driver]\n"
                          "Description=IBM i Access for Linux ODBC Driver\n"
                          "Driver=/opt/ibm/iaccess/lib64/libcwbodbc.so\n"
                          "\n"
                          "[SQLite3]\n"
                          "Driver=libsqlite3odbc.so\n");
}

void tst_OdbcSources::write(const QString &fileName, const QByteArray &text)
{
    const QString system = "etc/";
    // The "etc/" prefix selects the shared system folder, so "etc/odbc.ini" becomes odbc.ini in
    // m_systemDir. Any other name is created in the per-test folder.
    QFile file(fileName.startsWith(system) ? m_systemDir.filePath(fileName.mid(system.size()))
                                           : m_dir->filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QFile closes on destruction, so the text is on disk before the code under test reads it.
    file.write(text);
}

QString tst_OdbcSources::read(const QString &fileName) const
{
    // Reads only from the per-test folder. A missing file gives an empty string, so the contains
    // checks on it simply fail.
    QFile file(m_dir->filePath(fileName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString tst_OdbcSources::odbcinst(const QStringList &arguments) const
{
    QProcess process;
    // odbcinst inherits this process's environment, so it reads the same ODBCINI and ODBCSYSINI
    // files as OdbcSources.
    process.start("odbcinst", arguments);
    // Gives up after 30 seconds and returns an empty string, which makes the callers' contains
    // checks fail rather than hang.
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

void tst_OdbcSources::readsSeededFiles()
{
    // SeedA names its driver by section name and SeedB by library path. SeedB is missing from the
    // list section, yet dataSources is expected to return both sections and not the list section
    // itself.
    write(".odbc.ini", "[ODBC Data Sources]\nSeedA=IBM i Access ODBC Driver\n\n"
                       "[SeedA]\nDriver=IBM i Access ODBC Driver\nSystem=AS1\nDefaultLibraries=QGPL\n\n"
                       "[SeedB]\nDriver=/usr/lib/hit/HSOPT32.so\nServer=AS2\n");
    // The system file has no list section, and its only source must show up in the System scope
    // alone.
    write("etc/odbc.ini", "[SeedSys]\nDriver=SQLite3\nDatabase=/tmp/x.db\n");

    QCOMPARE(OdbcSources::installedDrivers(), QStringList({"IBM i Access ODBC Driver", "SQLite3"}));
    QCOMPARE(OdbcSources::driverLibrary("IBM i Access ODBC Driver"), "/opt/ibm/iaccess/lib64/libcwbodbc.so");
    QCOMPARE(OdbcSources::driverLibrary("No Such Driver"), QString());
    QCOMPARE(OdbcSources::dataSources(Scope::User), QStringList({"SeedA", "SeedB"}));
    QCOMPARE(OdbcSources::dataSources(Scope::System), QStringList({"SeedSys"}));
    QCOMPARE(OdbcSources::values(Scope::User, "SeedA"),
             Values({{"Driver", "IBM i Access ODBC Driver"}, {"System", "AS1"}, {"DefaultLibraries", "QGPL"}}));
    // "server" finds the value written as Server, so value names are matched without regard to
    // case.
    QCOMPARE(OdbcSources::value(Scope::User, "SeedB", "server"), "AS2");
    QVERIFY(!OdbcSources::hasValue(Scope::User, "SeedB", "DefaultLibraries"));
    // A system-scope source is not visible when the user scope is asked.
    QVERIFY(OdbcSources::values(Scope::User, "SeedSys").isEmpty());
    // A driver named by its section resolves to its library; a path stays a path.
    QCOMPARE(OdbcSources::driverFile(Scope::User, "SeedA"), "/opt/ibm/iaccess/lib64/libcwbodbc.so");
    QCOMPARE(OdbcSources::driverFile(Scope::User, "SeedB"), "/usr/lib/hit/HSOPT32.so");
}

void tst_OdbcSources::sameDriverFile_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    // The rows expect two drivers to match when their file names agree apart from case, folder,
    // extension and a version suffix, whatever the platform style.
    QTest::newRow("windows name and linux library") << "CWBODBC.DLL" << "/opt/ibm/iaccess/lib64/libcwbodbc.so" << true;
    QTest::newRow("versioned library") << "cwbodbc.dll" << "/usr/lib/libcwbodbc.so.1.2" << true;
    QTest::newRow("windows path") << "C:\\WINDOWS\\system32\\hsopt32.dll" << "HSOPT32.DLL" << true;
    QTest::newRow("other driver") << "SCODBC32.DLL" << "/opt/ibm/iaccess/lib64/libcwbodbc.so" << false;
    // Two empty names are expected not to match.
    QTest::newRow("empty") << "" << "" << false;
}

void tst_OdbcSources::sameDriverFile()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(OdbcSources::sameDriverFile(a, b), same);
    // sameDriverFile must give the same answer in either order.
    QCOMPARE(OdbcSources::sameDriverFile(b, a), same);
}

void tst_OdbcSources::checkName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    // Dots, digits and underscores are accepted in a data source name.
    QTest::newRow("plain") << "YK_10.1.1.5" << true;
    QTest::newRow("blanks inside") << "My Reports" << true;
    // A name of blanks only counts as empty and is refused.
    QTest::newRow("empty") << "  " << false;
    QTest::newRow("opening bracket") << "YK_[A" << false;
    QTest::newRow("closing bracket") << "YK_A]" << false;
    QTest::newRow("equals") << "A=B" << false;
    QTest::newRow("semicolon") << "A;PWD=x" << false;
    QTest::newRow("braces") << "{A}" << false;
    QTest::newRow("line feed") << "A\n[B]" << false;
    QTest::newRow("carriage return") << "A\rB" << false;
    // The name of the list section is refused, in lower case too.
    QTest::newRow("list section") << "odbc data sources" << false;
}

void tst_OdbcSources::checkName()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    const OdbcSources::Status status = OdbcSources::checkName(name);
    QCOMPARE(status.ok(), ok);
    // error is expected to be empty exactly when the status is ok.
    QCOMPARE(status.error.isEmpty(), ok);
}

void tst_OdbcSources::createIsReadableByOdbcinst()
{
    // The empty DefaultLibraries value must be written and read back like the others.
    const Values values = {{"Driver", "IBM i Access ODBC Driver"}, {"System", "AS400A"},
                           {"Description", "Made by a test"}, {"DefaultLibraries", ""},
                           {"ForceTranslation", "1"}};
    const OdbcSources::Status status =
        OdbcSources::createDataSource(Scope::User, "YK_created", "IBM i Access ODBC Driver", values);
    QVERIFY2(status.ok(), qPrintable(status.error));

    QCOMPARE(OdbcSources::values(Scope::User, "YK_created"), values);
    // "-q -s" lists the section names of all data sources; adding "-n" with a name prints that
    // source's entries.
    QVERIFY(odbcinst({"-q", "-s"}).contains("[YK_created]"));
    const QString shown = odbcinst({"-q", "-s", "-n", "YK_created"});
    QVERIFY2(shown.contains("System=AS400A"), qPrintable(shown));
    QVERIFY(shown.contains("ForceTranslation=1"));
    // Creating a source also adds its entry, name=driver, to the list section.
    QVERIFY(read(".odbc.ini").contains("YK_created=IBM i Access ODBC Driver"));
}

void tst_OdbcSources::createRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("message");
    QTest::newRow("password") << "YK_pwd" << Values({{"System", "A"}, {"PWD", "secret"}})
                              << "A password is never saved in an ODBC data source.";
    QTest::newRow("password long form") << "YK_pwd2" << Values({{"password", "secret"}})
                                        << "A password is never saved in an ODBC data source.";
    QTest::newRow("line break in value") << "YK_nl" << Values({{"System", "A\n[Evil]"}})
                                         << "The value of System cannot contain a line break.";
    // A value name containing "=" is refused, since it would split the key=value line.
    QTest::newRow("bad value name") << "YK_key" << Values({{"A=B", "1"}})
                                    << "\"A=B\" cannot be used as the name of an ODBC data source value.";
    QTest::newRow("bad data source name") << "YK_]" << Values({{"System", "A"}})
                                          << "The data source name \"YK_]\" cannot be used.  A data source "
                                             "name cannot contain [ ] = ; { } or a line break.";
}

void tst_OdbcSources::createRefuses()
{
    QFETCH(QString, name);
    QFETCH(Values, values);
    QFETCH(QString, message);
    const OdbcSources::Status status = OdbcSources::createDataSource(Scope::User, name, "SQLite3", values);
    // The whole message is compared, so any change to its text must be made here as well.
    QCOMPARE(status.error, message);
    // A refused create leaves no section behind.
    QVERIFY(!OdbcSources::dataSourceExists(Scope::User, name));
    QVERIFY(!read(".odbc.ini").contains("secret"));
}

void tst_OdbcSources::replaceChecksBeforeRemoving()
{
    const Values old = {{"Driver", "SQLite3"}, {"Database", "/tmp/old.db"}, {"Extra", "x"}};
    QVERIFY(OdbcSources::createDataSource(Scope::User, "YK_replace", "SQLite3", old).ok());
    // Creating a name that already exists fails; replaceDataSource is the way to overwrite.
    QVERIFY(!OdbcSources::createDataSource(Scope::User, "YK_replace", "SQLite3", old).ok());

    const OdbcSources::Status refused = OdbcSources::replaceDataSource(
        Scope::User, "YK_replace", "SQLite3", {{"Driver", "SQLite3"}, {"Database", "a\nb"}});
    QVERIFY(!refused.ok());
    // All old values, including Extra, are still present, so a refused replace removes nothing.
    QCOMPARE(OdbcSources::values(Scope::User, "YK_replace"), old);

    const Values fresh = {{"Driver", "SQLite3"}, {"Database", "/tmp/new.db"}};
    QVERIFY(OdbcSources::replaceDataSource(Scope::User, "YK_replace", "SQLite3", fresh).ok());
    QCOMPARE(OdbcSources::values(Scope::User, "YK_replace"), fresh);
    // Replacing must leave exactly one list entry for the source, not add a second one.
    QCOMPARE(read(".odbc.ini").count("YK_replace=SQLite3"), 1);
}

void tst_OdbcSources::writeValueChangesOneValue()
{
    QVERIFY(OdbcSources::createDataSource(Scope::User, "YK_write", "SQLite3",
                                          {{"Driver", "SQLite3"}, {"DefaultLibraries", ""}})
                .ok());
    QVERIFY(OdbcSources::writeValue(Scope::User, "YK_write", "DefaultLibraries", "YKDATA").ok());
    QCOMPARE(OdbcSources::value(Scope::User, "YK_write", "DefaultLibraries"), "YKDATA");
    QCOMPARE(OdbcSources::value(Scope::User, "YK_write", "Driver"), "SQLite3");
    QCOMPARE(OdbcSources::writeValue(Scope::User, "YK_absent", "DefaultLibraries", "X").error,
             "The data source YK_absent does not exist.");
    // writeValue on an unknown source reports an error and does not create the source.
    QVERIFY(!OdbcSources::dataSourceExists(Scope::User, "YK_absent"));
    // "Pwd" is refused like "PWD" in createRefuses, so password names are matched without regard
    // to case.
    QVERIFY(!OdbcSources::writeValue(Scope::User, "YK_write", "Pwd", "secret").ok());
}

void tst_OdbcSources::removeDropsSectionAndListEntry()
{
    QVERIFY(OdbcSources::createDataSource(Scope::User, "YK_gone", "SQLite3", {{"Driver", "SQLite3"}}).ok());
    QVERIFY(OdbcSources::createDataSource(Scope::User, "YK_kept", "SQLite3", {{"Driver", "SQLite3"}}).ok());
    QVERIFY(OdbcSources::removeDataSource(Scope::User, "YK_gone").ok());
    QCOMPARE(OdbcSources::dataSources(Scope::User), QStringList({"YK_kept"}));
    QVERIFY(!read(".odbc.ini").contains("YK_gone"));
    // odbcinst must no longer see the removed section either.
    QVERIFY(!odbcinst({"-q", "-s"}).contains("[YK_gone]"));
}

void tst_OdbcSources::unwritableFileIsReported()
{
    // Points ODBCINI into folders that do not exist. The next init resets ODBCINI, so later tests
    // are not affected.
    qputenv("ODBCINI", m_dir->filePath("missing/folder/odbc.ini").toUtf8());
    const OdbcSources::Status status =
        OdbcSources::createDataSource(Scope::User, "YK_nowhere", "SQLite3", {{"Driver", "SQLite3"}});
    // The message names the file that could not be written.
    QCOMPARE(status.error, QString("The ODBC configuration file %1 cannot be written.")
                               .arg(m_dir->filePath("missing/folder/odbc.ini")));
}

void tst_OdbcSources::driverNamesComeFromSettings()
{
    Registry registry(Registry::Root::LocalMachine);
    // The second argument lets openKey create the key when it is missing.
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Corvellinthra", true));
    // Deleting the value makes ibmDriverName fall back to its default. Without this, a value left
    // in the shared store would break the first check.
    registry.deleteValue("IbmOdbcDriver");
    QCOMPARE(OdbcSources::ibmDriverName(), "IBM i Access ODBC Driver");
    // No setting is written for this name, so its default is checked here.
    QCOMPARE(OdbcSources::hitDriverName(), "HiT ODBC/400 Optimized 32bit");
    QVERIFY(registry.writeString("IbmOdbcDriver", "iSeries Access ODBC Driver"));
    QCOMPARE(OdbcSources::ibmDriverName(), "iSeries Access ODBC Driver");
}

// Creates a QCoreApplication and no GUI before running the slots.
QTEST_GUILESS_MAIN(tst_OdbcSources)
#include "tst_OdbcSources.moc"
