/*
 * Exercises ResourceReports in the registry. A catalogue whose version is missing or older is
 * rewritten, while one at or above the version the code writes is kept as it is. The categories
 * tests check the names each category returns. Every data row starts from an empty reports key
 * because init deletes it. The registration rows also plant a version and a stray "Old report"
 * entry, whose survival shows whether the catalogue was rewritten.
 */
#include "resources/startup/ResourceReports.h"
#include "clientshell/Catalogue.h"
#include "platform/Registry.h"

#include <QtTest>

// The resources program's report catalogue in the registry: written when its version is
// missing or older, left alone at its own version, and read by category.
class tst_ResourceReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void registration_data();
    void registration();
    void categories_data();
    void categories();

private:
    static void setVersion(const QString &version);
};

void tst_ResourceReports::init()
{
    // Removing the key before each row stops one row's version or entries from deciding the next
    // row's outcome.
    Registry().deleteKey(Catalogue::reportsKey());
}

void tst_ResourceReports::setVersion(const QString &version)
{
    Registry registry;
    QVERIFY(registry.openKey(Catalogue::reportsKey(), true));
    // For the "missing" row the version is null, so the key exists but holds no RVVersion;
    // registration must treat that as older.
    if (!version.isNull())
        registry.writeString("RVVersion", version);
}

void tst_ResourceReports::registration_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("rewritten");

    QTest::newRow("missing") << QString() << true;
    QTest::newRow("older") << "3.9" << true;
    QTest::newRow("current") << "4.0.0.000" << false;
    QTest::newRow("newer") << "4.1" << false;
}

void tst_ResourceReports::registration()
{
    QFETCH(QString, stored);
    setVersion(stored);
    Registry stray;
    QVERIFY(stray.openKey(ResourceReports::key() + "\\Old report", true));
    // The stray entry is categorised Policy, but the test still expects namesIn("Reports") to
    // include it when nothing was rewritten.
    QVERIFY(stray.writeString("CATEGORY", "Policy"));

    QFETCH(bool, rewritten);
    QCOMPARE(ResourceReports::registerIfOlder(), rewritten);
    const QStringList names = ResourceReports::namesIn("Reports");
    QCOMPARE(names.contains("Old report"), !rewritten);
    // 17 names after a rewrite shows the stray was dropped; exactly 1 after a skip shows nothing
    // was added.
    QCOMPARE(names.size(), rewritten ? 17 : 1);
    Registry registry;
    QVERIFY(registry.openKeyReadOnly(Catalogue::reportsKey()));
    // A skipped registration must not touch RVVersion, so the planted value reads back unchanged.
    QCOMPARE(registry.readString("RVVersion"), rewritten ? "4.0.0.000" : stored);
    if (!rewritten)
        return;
    Registry entry;
    QVERIFY(entry.openKeyReadOnly(ResourceReports::key() + "\\Threshold Adjustments by User"));
    QCOMPARE(entry.readString("NAME"), "Threshold Adjustments by User");
    QCOMPARE(entry.readString("API"), "ALL");
    QCOMPARE(entry.readString("CATEGORY"), "History;User");
    QCOMPARE(entry.readString("REPORT"), "ADJUSTMENT THESHOLD BY USER.RPT");
    QCOMPARE(entry.readString("HELP"), "CURSEC.RTF");
    QCOMPARE(ResourceReports::fileOf("Policies by Interface"), "FENDRALUX POLICIES.RPT");
}

void tst_ResourceReports::categories_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("Policy") << "Policy"
                            << QStringList{"Policies Assigned by Interface", "Policies by Interface",
                                           "User Policies by Time", "User Policy by Product"};
    QTest::newRow("Operation") << "Operation"
                               << QStringList{"Operation Detail by User", "Operation Summary",
                                              "Operation Summary by User", "Operation Time Estimates Summary",
                                              "Operation Time Estimates Summary by User"};
}

void tst_ResourceReports::categories()
{
    // Registers regardless of version; init has just emptied the key, so the catalogue is
    // complete.
    ResourceReports::RegisterReports();
    QFETCH(QString, category);
    QFETCH(QStringList, names);
    QStringList listed = ResourceReports::namesIn(category);
    // The returned names are sorted before comparing, so the order namesIn uses does not matter.
    listed.sort();
    QCOMPARE(listed, names);
}

QTEST_MAIN(tst_ResourceReports)
#include "tst_ResourceReports.moc"
