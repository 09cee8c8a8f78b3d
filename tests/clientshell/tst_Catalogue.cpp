/*
 * Checks how Catalogue::registerIfOlder writes the suite's catalogue of groups, categories, views
 * and reports into the registry under the family key, and when it writes it again. init deletes
 * the whole family key before every case, so each case starts from an empty registry. The helpers
 * read back through FamilyKey::sub paths. The rewrite rule rests on Catalogue::isOlder, which
 * compares version strings as text, not as numbers.
 */
#include "clientshell/Catalogue.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QtTest>

class tst_Catalogue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void isOlder_data();
    void isOlder();
    void freshRegistryGetsTheWholeCatalogue();
    void values_data();
    void values();
    void rewriteOnlyWhenOlder_data();
    void rewriteOnlyWhenOlder();

private:
    static QStringList subkeys(const QString &path);
    static QString value(const QString &path, const QString &name);
    static void write(const QString &path, const QString &name, const QString &text);
};

QStringList tst_Catalogue::subkeys(const QString &path)
{
    Registry key;
    // A key that can't be opened gives an empty list rather than a failure.
    if (!key.openKeyReadOnly(FamilyKey::sub(path)))
        return {};
    QStringList names = key.keyNames();
    // The names are sorted without regard to case, so "Activity" comes before "APolicy" (c before
    // p), and the expected lists rely on that order.
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString tst_Catalogue::value(const QString &path, const QString &name)
{
    Registry key;
    // The open result is not checked; a value that can't be read comes back as "<absent>", which
    // rows use to expect that a value is not there.
    key.openKeyReadOnly(FamilyKey::sub(path));
    return key.readString(name, QStringLiteral("<absent>"));
}

void tst_Catalogue::write(const QString &path, const QString &name, const QString &text)
{
    Registry key;
    QVERIFY(key.openKey(FamilyKey::sub(path), true));
    QVERIFY(key.writeString(name, text));
}

void tst_Catalogue::init()
{
    // Removes everything under the family key, so no case sees what an earlier case wrote.
    Registry().deleteKey(FamilyKey::path());
}

void tst_Catalogue::isOlder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("older");
    // A null stored version counts as older, so a fresh registry gets written.
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("lower") << "1.0.0.10" << true;
    QTest::newRow("same") << "1.0.0.11" << false;
    // Compared as text: a 9 sorts after the 1 of 11.
    QTest::newRow("text-wise higher") << "1.0.0.9" << false;
    QTest::newRow("security program's") << "1.0.0.21" << false;
}

void tst_Catalogue::isOlder()
{
    QFETCH(QString, stored);
    QFETCH(bool, older);
    QCOMPARE(Catalogue::isOlder(stored, QStringLiteral("1.0.0.11")), older);
}

void tst_Catalogue::freshRegistryGetsTheWholeCatalogue()
{
    Catalogue::registerIfOlder(QStringLiteral("1.0.0.11"));

    QCOMPARE(value("Groups", "Version"), QStringLiteral("1.0.0.11"));
    QCOMPARE(value("Reports", "Version"), QStringLiteral("1.0.0.11"));
    QCOMPARE(subkeys("Groups"), QStringList({"DBE", "UserAccess"}));
    QCOMPARE(subkeys("Cat"), QStringList({"Activity", "APolicy", "Connection", "Dbexplorer",
                                          "Explain", "Impact", "Security"}));
    QCOMPARE(subkeys("Views").size(), 46);
    QVERIFY(subkeys("Views").contains("Statements with SQL Lock Contentions Detail Report"));
    QCOMPARE(subkeys("Reports\\UserAccess"), QStringList({"Connection", "Impact", "Security"}));
    // The 16 user-access reports are split over the three category keys, and only their sum is
    // fixed here.
    QCOMPARE(subkeys("Reports\\UserAccess\\Security").size()
                 + subkeys("Reports\\UserAccess\\Impact").size()
                 + subkeys("Reports\\UserAccess\\Connection").size(),
             16);

    Registry impact;
    QVERIFY(impact.openKeyReadOnly(FamilyKey::sub("Cat\\Impact\\Items")));
    QCOMPARE(impact.valueNames().size(), 8);
    QVERIFY(!impact.valueExists("TopSqlCum"));
    QCOMPARE(impact.readString("Govern"), QStringLiteral("Yes"));
    // No group lists Activity or APolicy among its items, even though both are categories under
    // Cat.
    for (const QString &group : subkeys("Groups")) {
        Registry items;
        items.openKeyReadOnly(FamilyKey::sub("Groups\\" + group + "\\Items"));
        QVERIFY(!items.valueExists("Activity"));
        QVERIFY(!items.valueExists("APolicy"));
    }
}

void tst_Catalogue::values_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("group name") << "Groups\\DBE" << "NAME" << "Database management tools";
    // Each expected text is the stored text exactly, spelling included.
    QTest::newRow("category help kept as written")
        << "Cat\\APolicy" << "HELP" << "Polcies allow you to govern access to your system.";
    QTest::newRow("category class") << "Cat\\Explain" << "CLASS" << "KWOTDB";
    QTest::newRow("tool view id") << "Views\\Dbe" << "VIEW" << "DBEXPLORER";
    QTest::newRow("report view file") << "Views\\conbyuser" << "REPORT" << "CONREJ1.RPT";
    // A user-access report view has no DROPVIEW value at all, while usage report views have "Yes".
    QTest::newRow("user-access report keeps its view") << "Views\\CURSEC" << "DROPVIEW"
                                                       << "<absent>";
    QTest::newRow("usage report drops its view") << "Views\\LONGESTSQL" << "DROPVIEW" << "Yes";
    QTest::newRow("usage report titled by its key")
        << "Views\\Statements and Temporary Index Build Detail Report" << "REPORT"
        << "Statements and Temporary Index Build Detailed Report.rpt";
    QTest::newRow("usage report class") << "Views\\RESBYMIN" << "CLASS" << "KWOTDB";
    QTest::newRow("report icon") << "Views\\Govern" << "ICON" << "4";
    QTest::newRow("settings report") << "Reports\\UserAccess\\Security\\Settings" << "NAME"
                                     << "Current security settings";
    QTest::newRow("impact report shares a help file")
        << "Reports\\UserAccess\\Impact\\TopNSql" << "HELP" << "CURRES.RTF";
    QTest::newRow("report help named after its file")
        << "Reports\\UserAccess\\Connection\\conlogbyuser" << "HELP" << "CONLOG2.RTF";
    // The value is stored as NAME but read as Name, so the value lookup ignores case.
    QTest::newRow("name found in any case") << "Reports\\UserAccess\\Impact" << "Name"
                                            << "System Impact";
}

void tst_Catalogue::values()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Each row registers afresh, because init emptied the registry before it.
    Catalogue::registerIfOlder(QStringLiteral("1.0.0.11"));
    QCOMPARE(value(path, name), expected);
}

void tst_Catalogue::rewriteOnlyWhenOlder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("older version") << "1.0.0.10" << true;
    QTest::newRow("same version") << "1.0.0.11" << false;
    QTest::newRow("higher version of another program") << "1.0.0.9" << false;
}

// What another program of the suite left: a report of its own, a changed group title
// and a view of its own.
void tst_Catalogue::rewriteOnlyWhenOlder()
{
    QFETCH(QString, stored);
    QFETCH(bool, rewritten);
    // The first registration lays down the catalogue; the writes below then mark Reports and
    // Groups with the row's version before the second call.
    Catalogue::registerIfOlder(QStringLiteral("1.0.0.11"));
    write("Reports", "Version", stored);
    write("Groups", "Version", stored);
    write("Reports\\UserAccess\\Security\\Extra", "NAME", "Extra report");
    write("Groups\\UserAccess", "NAME", "Changed");
    write("Views\\OtherView", "NAME", "Other program's view");

    Catalogue::registerIfOlder(QStringLiteral("1.0.0.11"));

    QCOMPARE(subkeys("Reports\\UserAccess\\Security").contains("Extra"), !rewritten);
    QCOMPARE(value("Groups\\UserAccess", "NAME"),
             rewritten ? QStringLiteral("User access management") : QStringLiteral("Changed"));
    QCOMPARE(value("Groups", "Version"), rewritten ? QStringLiteral("1.0.0.11") : stored);
    // The view that another program added survives either way, so a rewrite does not clear Views.
    QCOMPARE(value("Views\\OtherView", "NAME"), QStringLiteral("Other program's view"));
}

QTEST_GUILESS_MAIN(tst_Catalogue)
#include "tst_Catalogue.moc"
