/*
 * Checks that SystemDiscovery::discover turns ODBC data sources from the user and system odbc.ini
 * files, plus entries under clientAccessKey, into a list of systems not yet configured. It also
 * checks that SystemDiscovery::enabled follows the stored AUTOCONFIG value. Each discover row
 * writes both ini files, seeds the client access keys and configures some systems, then compares
 * the found list, one describe string per system, with the expected strings in order. Each enabled
 * row stores the flag or leaves it out, then checks the result and that disable turns it off.
 */
#include "tests/clientshell/systems/ConfigFixture.h"

#include "platform/FamilyKey.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/SystemDiscovery.h"

namespace {

// "NAME|flags|address|user", flags a letter each: i(bm), h(it), s(howcase).
QString describe(const SystemDiscovery::Found &found)
{
    // Letters are appended in the order i, h, s, so a system with two flags reads for example
    // "ih", and one with none leaves the field empty.
    QString flags;
    if (found.info.IbmCa)
        flags += QLatin1Char('i');
    if (found.info.HitOdbc)
        flags += QLatin1Char('h');
    if (found.info.ShowCaseOdbc)
        flags += QLatin1Char('s');
    // Empty address or user still keep their place, so a source with only a server renders as
    // "AS1|h||".
    return QStringList{found.name, flags, found.info.IpAddr, found.info.User}.join(QLatin1Char('|'));
}

// Client Access systems: "environment/system/address/user", empty parts left out.
void seedClientAccess(const QStringList &systems)
{
    // Each entry is indexed up to parts[3] without a check, so it must hold three slashes;
    // "e/As1//" gives environment "e", system "As1" and two empty parts.
    for (const QString &entry : systems) {
        const QStringList parts = entry.split(QLatin1Char('/'));
        // The system key nests under its environment below the client access root, e.g.
        // root\Env1\as2 for an entry starting "Env1/as2/".
        const QString key = SystemDiscovery::clientAccessKey() + "\\" + parts[0] + "\\" + parts[1];
        Registry registry(Registry::Root::CurrentUser);
        // openKey with true creates the key, so a system with neither address nor user still
        // exists as an empty key.
        QVERIFY(registry.openKey(key, true));
        // Values are written only when given, so rows can seed a system that has a user but no
        // address.
        if (!parts[2].isEmpty())
            QVERIFY(registry.writeString("IP Address", parts[2]));
        if (!parts[3].isEmpty())
            QVERIFY(registry.writeString("User ID", parts[3]));
    }
}

} // namespace

class tst_SystemDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void discover_data();
    void discover();
    void enabled_data();
    void enabled();
};

void tst_SystemDiscovery::discover_data()
{
    // Each row gives the user odbc.ini, the system odbc.ini, the client access entries, the
    // systems already configured, and the expected describe strings in discovery order.
    QTest::addColumn<QByteArray>("userSources");
    QTest::addColumn<QByteArray>("systemSources");
    QTest::addColumn<QStringList>("clientAccess");
    QTest::addColumn<QStringList>("configured");
    QTest::addColumn<QStringList>("expected");

    // The driver line that marks a source as flag h, reused by most rows; the next row shows that
    // a Windows DLL path for this driver is recognised too.
    const QByteArray hit = "Driver=HiT ODBC/400 Optimized 32bit\n";
    QTest::newRow("hit data source")
        << "[H1]\n" + hit + "Server=AS1\nHost Ip Address=10.0.0.1\nUser ID=QSECOFR\n" << QByteArray()
        << QStringList() << QStringList() << QStringList{"AS1|h|10.0.0.1|QSECOFR"};
    QTest::newRow("hit driver given as a windows path")
        << QByteArray("[H2]\nDriver=C:\\WINDOWS\\System32\\HSOPT32.DLL\nServer=AS1\n") << QByteArray()
        << QStringList() << QStringList() << QStringList{"AS1|h||"};
    // A source of this driver without a Server line yields no system, even when it has an address.
    QTest::newRow("hit without server") << "[H3]\n" + hit + "Host Ip Address=10.0.0.1\n" << QByteArray()
                                         << QStringList() << QStringList() << QStringList();
    // For this driver the System value serves as both the name and the address, and LastUser as
    // the user.
    QTest::newRow("showcase system is name and address")
        << QByteArray("[S1]\nDriver=/opt/showcase/lib/libscodbc32.so\nSystem=10.1.1.1\nLastUser=BOB\n")
        << QByteArray() << QStringList() << QStringList() << QStringList{"10.1.1.1|s|10.1.1.1|BOB"};
    QTest::newRow("other driver") << QByteArray("[Q1]\nDriver=SQLite3\nServer=AS1\nSystem=AS1\n") << QByteArray()
                                  << QStringList() << QStringList() << QStringList();
    // AS1 is already configured, so both the ODBC source for as1 and the client access entry for
    // As1 are left out; the match ignores case.
    QTest::newRow("configured system in another case")
        << "[H4]\n" + hit + "Server=as1\n" << QByteArray() << QStringList{"e/As1//"} << QStringList{"AS1"}
        << QStringList();
    // Two sources naming one server in different case merge into one entry: a later source's
    // non-empty values replace earlier ones, so the user comes from H5 and the address from H6.
    QTest::newRow("two data sources of one server")
        << "[H5]\n" + hit + "Server=AS5\nUser ID=ANN\n\n[H6]\n" + hit + "Server=as5\nHost Ip Address=10.0.0.5\n"
        << QByteArray() << QStringList() << QStringList() << QStringList{"AS5|h|10.0.0.5|ANN"};
    // The client access name as2 is reported in upper case.
    QTest::newRow("client access name in upper case")
        << QByteArray() << QByteArray() << QStringList{"Env1/as2/10.0.0.2/JOE"} << QStringList()
        << QStringList{"AS2|i|10.0.0.2|JOE"};
    // The client access entry is read after the ODBC source: its flag replaces h by i and its user
    // replaces the source's user, while its empty address keeps 10.0.0.3.
    QTest::newRow("last source sets flags, address kept")
        << "[H7]\n" + hit + "Server=AS3\nHost Ip Address=10.0.0.3\nUser ID=ANN\n" << QByteArray()
        << QStringList{"Env1/as3//JOE"} << QStringList() << QStringList{"AS3|i|10.0.0.3|JOE"};
    // User sources come before system sources in the result.
    QTest::newRow("user data sources before system ones")
        << "[H8]\n" + hit + "Server=USERSYS\n" << "[H9]\n" + hit + "Server=SYSSYS\n" << QStringList()
        << QStringList() << QStringList{"USERSYS|h||", "SYSSYS|h||"};
    QTest::newRow("name that cannot be a key") << "[H10]\n" + hit + "Server=A\\B\n\n[H11]\n" + hit + "Server=C;D\n"
                                               << QByteArray() << QStringList() << QStringList() << QStringList();
}

void tst_SystemDiscovery::discover()
{
    QFETCH(QByteArray, userSources);
    QFETCH(QByteArray, systemSources);
    QFETCH(QStringList, clientAccess);
    QFETCH(QStringList, configured);
    QFETCH(QStringList, expected);

    ConfigFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.installDrivers();
    fixture.writeFile(".odbc.ini", userSources);
    fixture.writeFile("etc/odbc.ini", systemSources);
    seedClientAccess(clientAccess);
    // An empty connection is enough here, since only the names count for leaving systems out.
    for (const QString &system : configured)
        QVERIFY(HostSystems::writeConnection(system, {}).ok());

    QStringList described;
    for (const SystemDiscovery::Found &found : SystemDiscovery::discover())
        described << describe(found);
    QCOMPARE(described, expected);
}

void tst_SystemDiscovery::enabled_data()
{
    QTest::addColumn<int>("stored"); // -1: absent
    QTest::addColumn<bool>("expected");
    // With no stored value, discovery counts as enabled.
    QTest::newRow("absent") << -1 << true;
    QTest::newRow("true") << 1 << true;
    QTest::newRow("false") << 0 << false;
}

void tst_SystemDiscovery::enabled()
{
    QFETCH(int, stored);
    QFETCH(bool, expected);
    ConfigFixture fixture;
    Registry registry(Registry::Root::LocalMachine);
    QVERIFY(registry.openKey(FamilyKey::path(), true));
    // A negative stored value leaves AUTOCONFIG out entirely.
    if (stored >= 0)
        QVERIFY(registry.writeBool("AUTOCONFIG", stored != 0));
    QCOMPARE(SystemDiscovery::enabled(), expected);
    // disable must switch the flag off whatever was stored before, including when nothing was
    // stored.
    QVERIFY(SystemDiscovery::disable());
    QVERIFY(!SystemDiscovery::enabled());
}

QTEST_GUILESS_MAIN(tst_SystemDiscovery)
#include "tst_SystemDiscovery.moc"
