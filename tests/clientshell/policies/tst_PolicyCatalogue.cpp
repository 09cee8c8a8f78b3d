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
    void noRowsBeyondTheCatalogue();
    void retiredEntries_data();
    void retiredEntries();
    void olderCatalogueIsRewrittenWithoutItsRetiredEntries();
    void currentCatalogueIsLeftAlone();
    void programsTakingTurnsKeepTheirOwnReports_data();
    void programsTakingTurnsKeepTheirOwnReports();

private:
    // Returns value names when values is true and subkey names otherwise. A key that cannot be
    // opened gives an empty list, so missing keys read as empty.
    static QStringList names(const QString &path, bool values);
    // Every value at and below the key, as "path|name=value".
    static QStringList everyValue(const QString &path);
    // A missing value reads as "<absent>", which differs from every expected value in these tests.
    static QString value(const QString &path, const QString &name);

    // Lives as long as the test object, so the registry file stays in place across all slots.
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
    // Runs once before any slot, pointing every Registry use in this process at a file inside the
    // temporary directory.
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registryDir.filePath("registry.db")));
}

void tst_PolicyCatalogue::init()
{
    // Runs before each test function and each data row, deleting the whole family key so that
    // every case starts from an empty registry.
    Registry().deleteKey(FamilyKey::path());
}

void tst_PolicyCatalogue::freshRegistryGetsBothTreesAtTheVersion()
{
    // A registry with no version reports no older version and gets the current one written in both
    // the Groups and the Reports trees.
    QCOMPARE(PolicyCatalogue::registerIfOlder(), QString());
    QCOMPARE(value("Groups", "Version"), QStringLiteral("1.0.0.21"));
    QCOMPARE(value("Reports", "Version"), QStringLiteral("1.0.0.21"));
    // The expected lists are in written order, so this also checks the order in which members are
    // listed.
    QCOMPARE(names("Groups\\UserAccess\\Items", true), (QStringList{"Security", "Connection"}));
    QCOMPARE(names("Cat\\Security\\Items", true),
             (QStringList{"CURSEC", "conbyuser", "conbydate", "Security Execution Summary",
                          "Security Operation Detail by User"}));
    QCOMPARE(names("Reports\\UserAccess\\Security", false).size(), 5);
    QCOMPARE(names("Reports\\UserAccess\\Connection", false).size(), 2);
    // 6 tool views, 7 security and connection report views and 11 database report views, matching
    // the Views rows below.
    QCOMPARE(names("Views", false).size(), 6 + 7 + 11);
}

namespace {

// One key the catalogue writes: its path, every value it holds and its Items members.
struct Row
{
    QString path;
    // Each entry is one value as name=text.
    QStringList values; // "NAME=text"
    // Items members; an empty list for keys that have no Items subkey.
    QStringList items;
};

Row group(const QString &key, const QString &name, const QStringList &items)
{
    // Group keys hold only a name and an icon of 0.
    return {"Groups\\" + key, {"NAME=" + name, "ICON=0"}, items};
}

Row category(const QString &key, const QString &name, const QString &icon, const QString &help, const QString &cls,
             const QStringList &items)
{
    return {"Cat\\" + key, {"NAME=" + name, "ICON=" + icon, "HELP=" + help, "CLASS=" + cls}, items};
}

Row toolView(const QString &key, const QString &name, const QString &help, const QString &icon, const QString &cls,
             const QString &view)
{
    return {"Views\\" + key, {"NAME=" + name, "HELP=" + help, "ICON=" + icon, "CLASS=" + cls, "VIEW=" + view}, {}};
}

Row reportView(const QString &key, const QString &name, const QString &report, const QString &help,
               const QString &cls, bool drops)
{
    // Every report view uses icon 4.
    QStringList values = {"NAME=" + name, "REPORT=" + report, "HELP=" + help, "ICON=4", "CLASS=" + cls};
    // Only the database report rows pass true, so 11 of the views here have DROPVIEW.
    if (drops)
        values << "DROPVIEW=Yes";
    return {"Views\\" + key, values, {}};
}

Row report(const QString &key, const QString &name, const QString &report, const QString &help)
{
    // HELP holds a file name in each report row below.
    return {"Reports\\UserAccess\\" + key, {"NAME=" + name, "REPORT=" + report, "HELP=" + help}, {}};
}

// Every key of the catalogue, as the security program's main window registers it.
QList<Row> catalogue()
{
    // Class values shared by the rows: the user-access rows use one and the database rows the
    // other.
    const QString ua = QStringLiteral("KWOTUA");
    const QString db = QStringLiteral("KWOTDB");
    // The two Reports parent keys hold only NAME, and their leaves sit one level below them.
    // Reports\UserAccess itself is not a row.
    return {
        group("UserAccess", "User access management", {"Security", "Connection"}),
        group("DBE", "Database management tools", {"Dbexplorer", "Explain"}),
        category("Activity", "User activity", "0",
                 "User activity allows you to view all of the users currently accessing your system from the network.",
                 ua, {"ACTUSERS"}),
        category("APolicy", "Policies", "1", "Policies allow you to govern access to your system.", ua,
                 {"ODBCSEC", "ODBCATR", "ODBCAUDIT"}),
        category("Security", "Security reports", "2",
                 "Security reports allow you to examine user activity from a security point of view.", ua,
                 {"CURSEC", "conbyuser", "conbydate", "Security Execution Summary", "Security Operation Detail by User"}),
        category("Connection", "Connection reports", "4",
                 "Connection reports allow you to track who and when users are accessing your system.", ua,
                 {"conlogbydate", "conlogbyuser"}),
        category("Dbexplorer", "Database explorer", "4", "Database explorer is visual management environment for DB2/400.",
                 db, {"Dbe"}),
        category("Explain", "SQL development", "4",
                 "SQL development tools assist you in developing, testing, and analyzing SQL and SQL related problems.",
                 db, {"Explain"}),
        toolView("ACTUSERS", "Current user activity",
                 "Current user activity shows all users currently connected to your system via ODBC, JDBC, or Client "
                 "Access.",
                 "0", ua, "ACTUSERS"),
        toolView("ODBCSEC", "Security policies for user access",
                 "Security polcies allow you to manage who can access the system and the authority users have when "
                 "accessing the system.",
                 "1", ua, "ODBCSEC"),
        toolView("ODBCATR", "Performance/resource policies for user access",
                 "Performance and resource policies allow you to enable performance enhancements and set resource "
                 "control policies.",
                 "2", ua, "ODBCATR"),
        toolView("ODBCAUDIT", "Audit and tracking policies for user access",
                 "Audit and tracking policies allow you to track user access to your system.", "3", ua, "ODBCAUDIT"),
        toolView("Dbe", "Database explorer",
                 "Database explorer allows you to manage your database schema, metadata,security, and other attributes "
                 "in a visual environment.",
                 "3", db, "DBEXPLORER"),
        toolView("Explain", "Analyze SQL statement",
                 "Analyze SQL statement allows you to develop, test, and optimize SQL statements.", "3", db, "EXPLAIN"),
        reportView("CURSEC", "Current security policies", "CURSEC.RPT",
                   "Shows the security policies that are currently defined for your system.", ua, false),
        reportView("conbyuser", "Rejected connection attempts by user", "CONREJ1.RPT",
                   "Returns all connection attempts that failed because of your access security policies.", ua, false),
        reportView("conbydate", "Rejected connection attempts by date", "CONREJ2.RPT",
                   "Returns all connection attempts that failed because of your access security policies.", ua, false),
        reportView("Security Execution Summary", "Security Execution Summary", "Security Execution Summary.RPT",
                   "Returns runtime statistics for users for whom security policies are defined.", ua, false),
        reportView("Security Operation Detail by User", "Security Operation Detail by User",
                   "Security Operation Detail by User.RPT",
                   "Returns request details for user for whom security policies are defined.", ua, false),
        reportView("conlogbydate", "Connection history by date", "CONLOG1.RPT",
                   "Returns the connection log for your system by date.", ua, false),
        reportView("conlogbyuser", "Connection history by user", "CONLOG2.RPT",
                   "Returns the connection log for your system by user.", ua, false),
        reportView("LONGESTSQL", "Top 20 Longest Running SQL Statements", "LONGSQL.RPT",
                   "Returns the SQL statements that had the longest elapsed time", db, true),
        reportView("T20CPUSQL", "Top 20 CPU Consuming SQL Statements", "T20CSQL.RPT",
                   "Returns the SQL statements with the largest impact on CPU", db, true),
        reportView("USRQRYCNT", "SQL Queries Shown by User Profile", "QRYBYUSR.RPT",
                   "Returns a breakdown of SQL statements run by different user profiles (job level)", db, true),
        reportView("TOTQRYCNT", "SQL Queries Displayed by SQL Type", "QRYRUNS.RPT",
                   "Shows a profile of the SQL statements broken down by SQL type", db, true),
        reportView("USEDIX", "Most Often Used Indexes", "USEDIX.RPT",
                   "Shows the indexes that were most often used over a period of time", db, true),
        reportView("BLDIX", "Temporary Indexes Built for Physical Files", "BLDIX.RPT",
                   "Shows indexes that were built over a period of time", db, true),
        reportView("QRYTOUT", "Query Optimizer Timeouts for SQL Queries", "QRYTOUT.RPT",
                   "Returns the list of SQL queries that the query optimizer timeout processing", db, true),
        reportView("RESBYHOUR", "Resource Consumption in 1 Hour Increments", "RESBYHR.RPT",
                   "Shows resource usage plotted by 1 hour increments", db, true),
        reportView("RESBYMIN", "Resource Consumption in 15 Minute Increments", "RESBYMIN.RPT",
                   "Shows resource usage plotted by 15 minute increments", db, true),
        reportView("REOCCUR2", "Reoccurring SQL Queries Ranked by Number of Occurrences", "REOCCUR2.RPT",
                   "Shows reoccuring SQL statements ranked by the number of time the statement was run", db, true),
        reportView("REOCCUR", "Reoccurring SQL Queries Ranked by Cumulative CPU Impact", "REOCCUR.RPT",
                   "Shows reoccurring SQL queries and their cumulative impact on CPU usage", db, true),
        {"Reports\\UserAccess\\Security", {"NAME=Security"}, {}},
        report("Security\\Settings", "Current security settings", "CURSEC.RPT", "CURSEC.RTF"),
        report("Security\\conbyuser", "Rejected connection attempts by user", "CONREJ1.RPT", "CONREJ1.RTF"),
        report("Security\\conbydate", "Rejected connection attempts by date", "CONREJ2.RPT", "CONREJ2.RTF"),
        report("Security\\Security Execution Summary", "Security Execution Summary", "Security Execution Summary.RPT",
               "Security Execution Summary.RTF"),
        report("Security\\Security Operation Detail by User", "Security Operation Detail by User",
               "Security Operation Detail by User.RPT", "Security Operation Detail by User.RTF"),
        {"Reports\\UserAccess\\Connection", {"NAME=Connection"}, {}},
        report("Connection\\conlogbydate", "Connection history by date", "CONLOG1.RPT", "CONLOG1.RTF"),
        report("Connection\\conlogbyuser", "Connection history by user", "CONLOG2.RPT", "CONLOG2.RTF"),
    };
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

void tst_PolicyCatalogue::rows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("items");
    // One data row for each catalogue key, named by its path.
    for (const Row &row : catalogue())
        QTest::newRow(qPrintable(row.path)) << row.path << row.values << row.items;
}

// Each key holds exactly its values, and its Items list exactly its members, each "Yes".
void tst_PolicyCatalogue::rows()
{
    QFETCH(QString, path);
    QFETCH(QStringList, values);
    QFETCH(QStringList, items);
    // Must write again for every data row, because init clears the registry before each one.
    PolicyCatalogue::registerIfOlder();
    QStringList written;
    // Rebuilds each stored value as name=value so it can be compared with the Row strings.
    for (const QString &name : names(path, true))
        written << name + u'=' + value(path, name);
    QCOMPARE(sorted(written), sorted(values));
    const QString itemsPath = path + QStringLiteral("\\Items");
    // For a row without members, the Items key must be missing or hold no values, as both give an
    // empty list.
    QCOMPARE(sorted(names(itemsPath, true)), sorted(items));
    for (const QString &member : std::as_const(items))
        QCOMPARE(value(itemsPath, member), QStringLiteral("Yes"));
}

// A fresh registry holds the rows above and no others.
void tst_PolicyCatalogue::noRowsBeyondTheCatalogue()
{
    // Lists the direct children of each root, plus one more level for the Reports\UserAccess
    // children. The Items subkeys of groups and categories are not collected here, since rows
    // checks them.
    PolicyCatalogue::registerIfOlder();
    QStringList expected;
    for (const Row &row : catalogue())
        expected << row.path;
    QStringList written;
    for (const QString root : {"Groups", "Cat", "Views", "Reports\\UserAccess"}) {
        for (const QString &key : names(root, false)) {
            const QString path = root + u'\\' + key;
            if (path == QLatin1String("Reports\\UserAccess"))
                continue;
            written << path;
            if (path.startsWith(QLatin1String("Reports\\UserAccess\\"))) {
                for (const QString &leaf : names(path, false))
                    written << path + u'\\' + leaf;
            }
        }
    }
    QCOMPARE(sorted(written), sorted(expected));
    // The Reports root must hold nothing except UserAccess.
    QCOMPARE(names("Reports", false), QStringList{"UserAccess"});
}

void tst_PolicyCatalogue::retiredEntries_data()
{
    // Entries are "key path" or "key path|value name"; an older catalogue ("1.0.0.11")
    // left `seeded`, the rewrite removes `gone` and keeps `kept`.
    QTest::addColumn<QStringList>("seeded");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("kept");
    // The nine resource views that an older catalogue may hold.
    const QStringList resourceViews = {"Views\\Cpubyuser", "Views\\Cpubydate", "Views\\Aiobyuser",
                                       "Views\\Curres",    "Views\\IdxByUser", "Views\\TopNSql",
                                       "Views\\Top20Sql",  "Views\\TopSqlCum", "Views\\Govern"};
    // Impact is removed from the user-access group's members, and Security stays.
    QTest::newRow("Impact of the user-access group")
        << QStringList{"Groups\\UserAccess\\Items|Impact"} << QStringList{"Groups\\UserAccess\\Items|Impact"}
        << QStringList{"Groups\\UserAccess\\Items|Security"};
    // The whole Impact category key is removed, not just its values.
    QTest::newRow("category Impact") << QStringList{"Cat\\Impact|NAME", "Cat\\Impact\\Items|Curres"}
                                     << QStringList{"Cat\\Impact"} << QStringList{"Cat\\Security"};
    // With ObjByUser present, both it and SqlByUser are removed from the Security members.
    QTest::newRow("security items with ObjByUser")
        << QStringList{"Cat\\Security\\Items|ObjByUser", "Cat\\Security\\Items|SqlByUser"}
        << QStringList{"Cat\\Security\\Items|ObjByUser", "Cat\\Security\\Items|SqlByUser"}
        << QStringList{"Cat\\Security\\Items|CURSEC"};
    // SqlByUser on its own is kept, so its removal depends on ObjByUser being there.
    QTest::newRow("security item SqlByUser alone") << QStringList{"Cat\\Security\\Items|SqlByUser"} << QStringList()
                                                   << QStringList{"Cat\\Security\\Items|SqlByUser"};
    // The same rule applies to the two view keys.
    QTest::newRow("views with ObjByUser") << QStringList{"Views\\ObjByUser|NAME", "Views\\SqlByUser|NAME"}
                                          << QStringList{"Views\\ObjByUser", "Views\\SqlByUser"}
                                          << QStringList{"Views\\CURSEC"};
    QTest::newRow("view SqlByUser alone") << QStringList{"Views\\SqlByUser|NAME"} << QStringList()
                                          << QStringList{"Views\\SqlByUser"};
    QStringList resourceSeeds;
    for (const QString &view : resourceViews)
        resourceSeeds << view + "|NAME";
    // All nine resource views go only when Cpubyuser is among them. Without it, the other eight
    // are kept.
    QTest::newRow("resource views with Cpubyuser") << resourceSeeds << resourceViews << QStringList{"Views\\REOCCUR"};
    QTest::newRow("resource views without Cpubyuser")
        << resourceSeeds.mid(1) << QStringList() << resourceViews.mid(1);
    // The old Impact report key under Reports\UserAccess is removed, and Security is kept.
    QTest::newRow("an old user-access report") << QStringList{"Reports\\UserAccess\\Impact|NAME"}
                                               << QStringList{"Reports\\UserAccess\\Impact"}
                                               << QStringList{"Reports\\UserAccess\\Security"};
}

void tst_PolicyCatalogue::retiredEntries()
{
    QFETCH(QStringList, seeded);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, kept);
    // Marks both trees as being at the older version, so registerIfOlder takes the rewrite path.
    for (const char *root : {"Groups", "Reports"}) {
        Registry key;
        QVERIFY(key.openKey(FamilyKey::sub(root), true));
        key.writeString("Version", "1.0.0.11");
    }
    for (const QString &entry : std::as_const(seeded)) {
        Registry key;
        // Creates the key named before the '|' and stores "Yes" under the value name after it.
        QVERIFY(key.openKey(FamilyKey::sub(entry.section(u'|', 0, 0)), true));
        key.writeString(entry.section(u'|', 1), "Yes");
    }
    // An entry without '|' asks whether the key exists; one with '|' asks whether the key lists
    // that value name.
    const auto present = [](const QString &entry) {
        const QString path = entry.section(u'|', 0, 0);
        if (!entry.contains(u'|'))
            return Registry().keyExists(FamilyKey::sub(path));
        return names(path, true).contains(entry.section(u'|', 1));
    };

    // The rewrite reports the older version that it replaced.
    QCOMPARE(PolicyCatalogue::registerIfOlder(), QStringLiteral("1.0.0.11"));

    for (const QString &entry : std::as_const(gone))
        QVERIFY2(!present(entry), qPrintable(entry));
    for (const QString &entry : std::as_const(kept))
        QVERIFY2(present(entry), qPrintable(entry));
}

void tst_PolicyCatalogue::olderCatalogueIsRewrittenWithoutItsRetiredEntries()
{
    // Writes the older catalogue as the database program would, which includes the Cpubyuser view
    // checked next.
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
    // After the rewrite, the version stored under Groups is the current one.
    QCOMPARE(value("Groups", "Version"), QStringLiteral("1.0.0.21"));
}

void tst_PolicyCatalogue::currentCatalogueIsLeftAlone()
{
    PolicyCatalogue::registerIfOlder();
    Registry key;
    // After a current write, a value is edited and a Reports key is deleted.
    QVERIFY(key.openKey(FamilyKey::sub("Views\\CURSEC"), false));
    key.writeString("NAME", "Edited here");
    QVERIFY(Registry().deleteKey(FamilyKey::sub("Reports\\UserAccess\\Connection")));

    // Because the version is current, the second call returns empty and neither restores the value
    // nor recreates the key.
    QCOMPARE(PolicyCatalogue::registerIfOlder(), QString());
    QCOMPARE(value("Views\\CURSEC", "NAME"), QStringLiteral("Edited here"));
    QVERIFY(!names("Reports\\UserAccess", false).contains("Connection"));
}

void tst_PolicyCatalogue::programsTakingTurnsKeepTheirOwnReports_data()
{
    QTest::addColumn<bool>("databaseFirst");
    QTest::newRow("database program first") << true;
    QTest::newRow("monitor program first") << false;
}

// On one PC the database program and the monitor (or security) program start in turn,
// or run at once: once each has started, no start of either changes the catalogue, and
// each finds the reports it runs.
void tst_PolicyCatalogue::programsTakingTurnsKeepTheirOwnReports()
{
    QFETCH(bool, databaseFirst);
    // Lambdas without captures convert to plain function pointers, so both starts can go into one
    // list below.
    void (*const database)() = [] { Catalogue::registerIfOlder(QStringLiteral("1.0.0.11")); };
    void (*const monitor)() = [] { PolicyCatalogue::registerIfOlder(); };
    if (databaseFirst) {
        database();
        monitor();
    } else {
        monitor();
        database();
    }
    // A snapshot of every value under the four roots as path|name=value, in traversal order, so
    // comparing snapshots also checks that order.
    const auto stored = [] {
        return everyValue(QStringLiteral("Groups")) + everyValue(QStringLiteral("Cat"))
               + everyValue(QStringLiteral("Views")) + everyValue(QStringLiteral("Reports"));
    };
    const QStringList settled = stored();
    // Two more rounds of both starts after the first pair. Each single start must leave the
    // snapshot exactly as it was.
    for (int turn = 0; turn < 2; ++turn) {
        for (void (*start)() : {database, monitor}) {
            start();
            QCOMPARE(stored(), settled);
        }
    }
    QCOMPARE(value("Groups", "Version"), QStringLiteral("1.0.0.21"));
    // The security program's current-security view still points at its report file.
    QCOMPARE(value("Views\\CURSEC", "REPORT"), QStringLiteral("CURSEC.RPT"));
    // The usage-tracking window's reports: each of the database program's 24.
    int usageReports = 0;
    for (const QString &view : names("Views", false))
        usageReports += value("Views\\" + view, "DROPVIEW") == QLatin1String("Yes") ? 1 : 0;
    QCOMPARE(usageReports, 24);
}

// Walks depth first: the key's own values, then each subkey in full. A missing key contributes
// nothing.
QStringList tst_PolicyCatalogue::everyValue(const QString &path)
{
    QStringList found;
    for (const QString &name : names(path, true))
        found << path + u'|' + name + u'=' + value(path, name);
    for (const QString &key : names(path, false))
        found << everyValue(path + u'\\' + key);
    return found;
}

// Creates the application object that the test runner needs, then runs every slot in declaration
// order.
QTEST_MAIN(tst_PolicyCatalogue)
#include "tst_PolicyCatalogue.moc"
