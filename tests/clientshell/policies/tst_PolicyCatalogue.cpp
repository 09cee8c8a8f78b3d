#include "clientshell/Catalogue.h"
#include "clientshell/policies/PolicyCatalogue.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QtTest>

// The catalogue the security and monitor programs write: its rows, what an older
// catalogue (the database program's) loses, and that a current one is left alone.
class tst_PolicyCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void freshRegistryGetsBothTreesAtTheVersion();
    void rows_data();
    void rows();
    void olderCatalogueIsRewrittenWithoutItsRetiredEntries();
    void currentCatalogueIsLeftAlone();

private:
    static QStringList names(const QString &path, bool values);
    static QString value(const QString &path, const QString &name);

    QTemporaryDir m_registryDir;
};

QStringList tst_PolicyCatalogue::names(const QString &path, bool values)
{
    Registry key;
    if (!key.openKeyReadOnly(FamilyKey::sub(path)))
        return {};
    return values ? key.valueNames() : key.keyNames();
}

QString tst_PolicyCatalogue::value(const QString &path, const QString &name)
{
    Registry key;
    key.openKeyReadOnly(FamilyKey::sub(path));
    return key.readString(name, QStringLiteral("<absent>"));
}

void tst_PolicyCatalogue::initTestCase()
{
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registryDir.filePath("registry.db")));
}

void tst_PolicyCatalogue::init()
{
    Registry().deleteKey(FamilyKey::path());
}

void tst_PolicyCatalogue::freshRegistryGetsBothTreesAtTheVersion()
{
    QCOMPARE(PolicyCatalogue::registerIfOlder(), QString());
    QCOMPARE(value("Groups", "Version"), QStringLiteral("1.0.0.21"));
    QCOMPARE(value("Reports", "Version"), QStringLiteral("1.0.0.21"));
    QCOMPARE(names("Groups\\UserAccess\\Items", true), (QStringList{"Security", "Connection"}));
    QCOMPARE(names("Cat\\Security\\Items", true),
             (QStringList{"CURSEC", "conbyuser", "conbydate", "Security Execution Summary",
                          "Security Operation Detail by User"}));
    QCOMPARE(names("Reports\\UserAccess\\Security", false).size(), 5);
    QCOMPARE(names("Reports\\UserAccess\\Connection", false).size(), 2);
    QCOMPARE(names("Views", false).size(), 6 + 7 + 11);
}

void tst_PolicyCatalogue::rows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("group") << "Groups\\DBE" << "NAME" << "Database management tools";
    QTest::newRow("category icon") << "Cat\\Connection" << "ICON" << "4";
    QTest::newRow("category help") << "Cat\\APolicy" << "HELP"
                                   << "Policies allow you to govern access to your system.";
    QTest::newRow("tool view") << "Views\\Dbe" << "VIEW" << "DBEXPLORER";
    QTest::newRow("tool view's own spelling") << "Views\\ODBCSEC" << "HELP"
        << "Security polcies allow you to manage who can access the system and the authority users have when "
           "accessing the system.";
    QTest::newRow("report view") << "Views\\conlogbydate" << "REPORT" << "CONLOG1.RPT";
    QTest::newRow("report view icon") << "Views\\CURSEC" << "ICON" << "4";
    QTest::newRow("user-access report has no drop") << "Views\\conbyuser" << "DROPVIEW" << "<absent>";
    QTest::newRow("database report drops") << "Views\\REOCCUR" << "DROPVIEW" << "Yes";
    QTest::newRow("report tree") << "Reports\\UserAccess\\Security\\Settings" << "HELP" << "CURSEC.RTF";
    QTest::newRow("report tree, long name")
        << "Reports\\UserAccess\\Security\\Security Operation Detail by User" << "REPORT"
        << "Security Operation Detail by User.RPT";
}

void tst_PolicyCatalogue::rows()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    PolicyCatalogue::registerIfOlder();
    QCOMPARE(value(path, name), expected);
}

void tst_PolicyCatalogue::olderCatalogueIsRewrittenWithoutItsRetiredEntries()
{
    Catalogue::registerIfOlder(QStringLiteral("1.0.0.11"));
    QVERIFY(names("Views", false).contains("Cpubyuser"));

    QCOMPARE(PolicyCatalogue::registerIfOlder(), QStringLiteral("1.0.0.11"));

    QCOMPARE(names("Groups\\UserAccess\\Items", true), (QStringList{"Security", "Connection"}));
    QVERIFY(!names("Cat\\Security\\Items", true).contains("ObjByUser"));
    QVERIFY(!names("Cat\\Security\\Items", true).contains("SqlByUser"));
    QVERIFY(!names("Cat", false).contains("Impact"));
    const QStringList views = names("Views", false);
    for (const char *retired : {"ObjByUser", "SqlByUser", "Cpubyuser", "Cpubydate", "Aiobyuser", "Curres",
                                "IdxByUser", "TopNSql", "Top20Sql", "TopSqlCum", "Govern"})
        QVERIFY2(!views.contains(retired), retired);
    QVERIFY(!names("Reports\\UserAccess", false).contains("Impact"));
    QCOMPARE(value("Groups", "Version"), QStringLiteral("1.0.0.21"));
}

void tst_PolicyCatalogue::currentCatalogueIsLeftAlone()
{
    PolicyCatalogue::registerIfOlder();
    Registry key;
    QVERIFY(key.openKey(FamilyKey::sub("Views\\CURSEC"), false));
    key.writeString("NAME", "Edited here");
    QVERIFY(Registry().deleteKey(FamilyKey::sub("Reports\\UserAccess\\Connection")));

    QCOMPARE(PolicyCatalogue::registerIfOlder(), QString());
    QCOMPARE(value("Views\\CURSEC", "NAME"), QStringLiteral("Edited here"));
    QVERIFY(!names("Reports\\UserAccess", false).contains("Connection"));
}

QTEST_MAIN(tst_PolicyCatalogue)
#include "tst_PolicyCatalogue.moc"
