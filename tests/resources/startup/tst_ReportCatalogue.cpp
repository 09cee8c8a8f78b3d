/*
 * Checks that report registration rewrites the registry's report catalogue only when the stored
 * catalogue version is missing or lower than the one it writes, and that report names can be
 * listed by category. init empties the reports key before every data row. setVersion then plants
 * the row's version, and registration adds a stray entry. The stray entry tells a rewrite (stray
 * gone, 17 names) apart from a skip (stray kept and listed alone).
 */
#include "resources/startup/ReportCatalogue.h"
#include "clientshell/Catalogue.h"
#include "platform/Registry.h"

#include <QtTest>

// The resources program's report catalogue in the registry: written when its version is
// missing or older, left alone at its own version, and read by category.
class tst_ReportCatalogue : public QObject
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

void tst_ReportCatalogue::init()
{
    // Deleting the whole key keeps a version or entries left by the previous data row from
    // deciding the next one.
    Registry().deleteKey(Catalogue::reportsKey());
}

void tst_ReportCatalogue::setVersion(const QString &version)
{
    Registry registry;
    QVERIFY(registry.openKey(Catalogue::reportsKey(), true));
    // The null string of the "missing" row still creates the key but writes no RVVersion value,
    // which must count as older.
    if (!version.isNull())
        registry.writeString("RVVersion", version);
}

void tst_ReportCatalogue::registration_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("rewritten");

    QTest::newRow("missing") << QString() << true;
    QTest::newRow("older") << "3.9" << true;
    QTest::newRow("current") << "4.0.0.000" << false;
    QTest::newRow("newer") << "4.1" << false;
}

void tst_ReportCatalogue::registration()
{
    QFETCH(QString, stored);
    setVersion(stored);
    Registry stray;
    // The stray entry has only a Policy category, yet the test expects namesIn("Reports") to list
    // it whenever registration was skipped.
    QVERIFY(stray.openKey(ReportCatalogue::key() + "\\Old report", true));
    QVERIFY(stray.writeString("CATEGORY", "Policy"));

    QFETCH(bool, rewritten);
    QCOMPARE(ReportCatalogue::registerIfOlder(), rewritten);
    const QStringList names = ReportCatalogue::namesIn("Reports");
    QCOMPARE(names.contains("Old report"), !rewritten);
    // A rewrite leaves the 17 reports it registers and drops the stray; a skip leaves the stray as
    // the only entry.
    QCOMPARE(names.size(), rewritten ? 17 : 1);
    Registry registry;
    QVERIFY(registry.openKeyReadOnly(Catalogue::reportsKey()));
    // On a skip the stored value stays as it was, including the newer "4.1".
    QCOMPARE(registry.readString("RVVersion"), rewritten ? "4.0.0.000" : stored);
    if (!rewritten)
        return;
    Registry entry;
    QVERIFY(entry.openKeyReadOnly(ReportCatalogue::key() + "\\Threshold Adjustments by User"));
    QCOMPARE(entry.readString("NAME"), "Threshold Adjustments by User");
    QCOMPARE(entry.readString("API"), "ALL");
    QCOMPARE(entry.readString("CATEGORY"), "History;User");
    QCOMPARE(entry.readString("REPORT"), "ADJUSTMENT THESHOLD BY USER.RPT");
    QCOMPARE(entry.readString("HELP"), "CURSEC.RTF");
    QCOMPARE(ReportCatalogue::fileOf("Policies by Interface"), "FENDRALUX POLICIES.RPT");
}

void tst_ReportCatalogue::categories_data()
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

void tst_ReportCatalogue::categories()
{
    // Registration runs unconditionally on the empty key init left, so every category is filled.
    ReportCatalogue::RegisterReports();
    QStringList names = ReportCatalogue::namesIn(QFETCH(QString, category));
    // Sorting first means only membership is compared, not the order namesIn returns.
    names.sort();
    QCOMPARE(names, QFETCH(QStringList, names));
}

QTEST_MAIN(tst_ReportCatalogue)
#include "tst_ReportCatalogue.moc"
