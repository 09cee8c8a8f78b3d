/*
 * Writes a fixed catalogue of registry keys below the family key and the Reports key, each key
 * with ordered string values and an optional Items subkey. The tables built here are static lists
 * of Entry, and write() turns one Entry into keys and values. registerIfOlder compares the stored
 * Version values with version() and calls RegisterReports and RegisterCatagories.
 * RegisterCatagories may then call removeRetired to delete keys and Items members that this
 * catalogue no longer lists.
 */
#include "clientshell/policies/PolicyCatalogue.h"

#include "clientshell/Catalogue.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace {

using Values = QList<QPair<QString, QString>>;

// One key of the catalogue: its path below the family key, its values in order and,
// when it has one, the members of its Items list.
struct Entry
{
    QString path;
    // Name/value pairs in the order they are written; every value is written as a string.
    Values values;
    // Each member is written under the key's Items subkey with the value "Yes"; when this list is
    // empty, no Items subkey is opened.
    QStringList items;
};

// CLASS values that tell the two programs' entries apart; reportView also checks databaseClass to
// add DROPVIEW.
const QString userAccessClass = QStringLiteral("KWOTUA");
const QString databaseClass = QStringLiteral("KWOTDB");

Entry group(const QString &key, const QString &name, const QStringList &items)
{
    // Groups always get ICON "0"; their Items members are category keys from the table below.
    return {QLatin1String("Groups\\") + key, {{"NAME", name}, {"ICON", "0"}}, items};
}

Entry category(const QString &key, const QString &name, const QString &icon, const QString &help,
               const QString &cls, const QStringList &items)
{
    // A category's Items members are view keys, for example APolicy lists ODBCSEC, ODBCATR and
    // ODBCAUDIT, which views() defines.
    return {QLatin1String("Cat\\") + key, {{"NAME", name}, {"ICON", icon}, {"HELP", help}, {"CLASS", cls}},
            items};
}

Entry toolView(const QString &key, const QString &name, const QString &help, const QString &icon,
               const QString &cls, const QString &view)
{
    return {QLatin1String("Views\\") + key,
            {{"NAME", name}, {"HELP", help}, {"ICON", icon}, {"CLASS", cls}, {"VIEW", view}},
            {}};
}

Entry reportView(const QString &key, const QString &name, const QString &report, const QString &help,
                 const QString &cls)
{
    // All report views get ICON "4"; only those of databaseClass get DROPVIEW "Yes", written after
    // CLASS.
    Values values = {{"NAME", name}, {"REPORT", report}, {"HELP", help}, {"ICON", "4"}, {"CLASS", cls}};
    if (cls == databaseClass)
        values << qMakePair(QStringLiteral("DROPVIEW"), QStringLiteral("Yes"));
    return {QLatin1String("Views\\") + key, values, {}};
}

const QList<Entry> &groupsAndCategories()
{
    // Built once on first use; each Items member in this table names a key that is defined either
    // in this table or in views().
    static const QList<Entry> list = {
        group("UserAccess", "User access management", {"Security", "Connection"}),
        group("DBE", "Database management tools", {"Dbexplorer", "Explain"}),
        category("Activity", "User activity", "0",
                 "User activity allows you to view all of the users currently accessing your system from the "
                 "network.",
                 userAccessClass, {"ACTUSERS"}),
        category("APolicy", "Policies", "1", "Policies allow you to govern access to your system.", userAccessClass,
                 {"ODBCSEC", "ODBCATR", "ODBCAUDIT"}),
        category("Security", "Security reports", "2",
                 "Security reports allow you to examine user activity from a security point of view.",
                 userAccessClass,
                 {"CURSEC", "conbyuser", "conbydate", "Security Execution Summary",
                  "Security Operation Detail by User"}),
        category("Connection", "Connection reports", "4",
                 "Connection reports allow you to track who and when users are accessing your system.",
                 userAccessClass, {"conlogbydate", "conlogbyuser"}),
        category("Dbexplorer", "Database explorer", "4",
                 "Database explorer is visual management environment for DB2/400.", databaseClass, {"Dbe"}),
        category("Explain", "SQL development", "4",
                 "SQL development tools assist you in developing, testing, and analyzing SQL and SQL related "
                 "problems.",
                 databaseClass, {"Explain"}),
    };
    return list;
}

const QList<Entry> &views()
{
    // Tool views name a VIEW and report views name a REPORT file; the key after "Views\" must
    // match the Items members that refer to it.
    static const QList<Entry> list = {
        toolView("ACTUSERS", "Current user activity",
                 "Current user activity shows all users currently connected to your system via ODBC, JDBC, or "
                 "Client Access.",
                 "0", userAccessClass, "ACTUSERS"),
        toolView("ODBCSEC", "Security policies for user access",
                 "Security polcies allow you to manage who can access the system and the authority users have "
                 "when accessing the system.",
                 "1", userAccessClass, "ODBCSEC"),
        toolView("ODBCATR", "Performance/resource policies for user access",
                 "Performance and resource policies allow you to enable performance enhancements and set "
                 "resource control policies.",
                 "2", userAccessClass, "ODBCATR"),
        toolView("ODBCAUDIT", "Audit and tracking policies for user access",
                 "Audit and tracking policies allow you to track user access to your system.", "3",
                 userAccessClass, "ODBCAUDIT"),
        toolView("Dbe", "Database explorer",
                 "Database explorer allows you to manage your database schema, metadata,security, and other "
                 "attributes in a visual environment.",
                 "3", databaseClass, "DBEXPLORER"),
        toolView("Explain", "Analyze SQL statement",
                 "Analyze SQL statement allows you to develop, test, and optimize SQL statements.", "3",
                 databaseClass, "EXPLAIN"),
        reportView("CURSEC", "Current security policies", "CURSEC.RPT",
                   "Shows the security policies that are currently defined for your system.", userAccessClass),
        reportView("conbyuser", "Rejected connection attempts by user", "CONREJ1.RPT",
                   "Returns all connection attempts that failed because of your access security policies.",
                   userAccessClass),
        reportView("conbydate", "Rejected connection attempts by date", "CONREJ2.RPT",
                   "Returns all connection attempts that failed because of your access security policies.",
                   userAccessClass),
        reportView("Security Execution Summary", "Security Execution Summary", "Security Execution Summary.RPT",
                   "Returns runtime statistics for users for whom security policies are defined.",
                   userAccessClass),
        reportView("Security Operation Detail by User", "Security Operation Detail by User",
                   "Security Operation Detail by User.RPT",
                   "Returns request details for user for whom security policies are defined.", userAccessClass),
        reportView("conlogbydate", "Connection history by date", "CONLOG1.RPT",
                   "Returns the connection log for your system by date.", userAccessClass),
        reportView("conlogbyuser", "Connection history by user", "CONLOG2.RPT",
                   "Returns the connection log for your system by user.", userAccessClass),
        reportView("LONGESTSQL", "Top 20 Longest Running SQL Statements", "LONGSQL.RPT",
                   "Returns the SQL statements that had the longest elapsed time", databaseClass),
        reportView("T20CPUSQL", "Top 20 CPU Consuming SQL Statements", "T20CSQL.RPT",
                   "Returns the SQL statements with the largest impact on CPU", databaseClass),
        reportView("USRQRYCNT", "SQL Queries Shown by User Profile", "QRYBYUSR.RPT",
                   "Returns a breakdown of SQL statements run by different user profiles (job level)", databaseClass),
        reportView("TOTQRYCNT", "SQL Queries Displayed by SQL Type", "QRYRUNS.RPT",
                   "Shows a profile of the SQL statements broken down by SQL type", databaseClass),
        reportView("USEDIX", "Most Often Used Indexes", "USEDIX.RPT",
                   "Shows the indexes that were most often used over a period of time", databaseClass),
        reportView("BLDIX", "Temporary Indexes Built for Physical Files", "BLDIX.RPT",
                   "Shows indexes that were built over a period of time", databaseClass),
        reportView("QRYTOUT", "Query Optimizer Timeouts for SQL Queries", "QRYTOUT.RPT",
                   "Returns the list of SQL queries that the query optimizer timeout processing", databaseClass),
        reportView("RESBYHOUR", "Resource Consumption in 1 Hour Increments", "RESBYHR.RPT",
                   "Shows resource usage plotted by 1 hour increments", databaseClass),
        reportView("RESBYMIN", "Resource Consumption in 15 Minute Increments", "RESBYMIN.RPT",
                   "Shows resource usage plotted by 15 minute increments", databaseClass),
        reportView("REOCCUR2", "Reoccurring SQL Queries Ranked by Number of Occurrences", "REOCCUR2.RPT",
                   "Shows reoccuring SQL statements ranked by the number of time the statement was run",
                   databaseClass),
        reportView("REOCCUR", "Reoccurring SQL Queries Ranked by Cumulative CPU Impact", "REOCCUR.RPT",
                   "Shows reoccurring SQL queries and their cumulative impact on CPU usage", databaseClass),
    };
    return list;
}

Entry report(const QString &key, const QString &name, const QString &file)
{
    // The help file name comes from the report file name, for example "CONREJ1.RPT" becomes
    // "CONREJ1.RTF" and "Security Execution Summary.RPT" becomes "Security Execution Summary.RTF".
    QString help = file;
    help.replace(QLatin1String(".RPT"), QLatin1String(".RTF"));
    return {key, {{"NAME", name}, {"REPORT", file}, {"HELP", help}}, {}};
}

// Below Reports\UserAccess.
const QList<Entry> &reportTree()
{
    // Paths are relative to Reports\UserAccess; the Security and Connection keys carry only a NAME
    // and are listed before the reports below them.
    static const QList<Entry> list = {
        {"Security", {{"NAME", "Security"}}, {}},
        report("Security\\Settings", "Current security settings", "CURSEC.RPT"),
        report("Security\\conbyuser", "Rejected connection attempts by user", "CONREJ1.RPT"),
        report("Security\\conbydate", "Rejected connection attempts by date", "CONREJ2.RPT"),
        report("Security\\Security Execution Summary", "Security Execution Summary", "Security Execution Summary.RPT"),
        report("Security\\Security Operation Detail by User", "Security Operation Detail by User",
               "Security Operation Detail by User.RPT"),
        {"Connection", {{"NAME", "Connection"}}, {}},
        report("Connection\\conlogbydate", "Connection history by date", "CONLOG1.RPT"),
        report("Connection\\conlogbyuser", "Connection history by user", "CONLOG2.RPT"),
    };
    return list;
}

void write(const QString &path, const Entry &entry)
{
    Registry key;
    // The key is created when it is missing; if it cannot be opened, this entry is skipped
    // silently and the rest of the catalogue is still written.
    if (!key.openKey(path, true))
        return;
    for (const auto &[name, text] : entry.values)
        key.writeString(name, text);
    // Existing Items members that are not in the list are left in place; only listed members are
    // written.
    if (entry.items.isEmpty())
        return;
    Registry items;
    if (!items.openKey(path + QLatin1String("\\Items"), true))
        return;
    for (const QString &member : entry.items)
        items.writeString(member, QStringLiteral("Yes"));
}

QString storedVersion(const QString &path)
{
    Registry key;
    // Opened with creation, so reading the version of a missing key creates that key.
    key.openKey(path, true);
    return key.readString(QStringLiteral("Version"));
}

// The current version() is stored, whatever was there before.
void writeVersion(const QString &path)
{
    Registry key;
    if (key.openKey(path, true))
        key.writeString(QStringLiteral("Version"), PolicyCatalogue::version());
}

void deleteValues(const QString &path, const QStringList &names)
{
    Registry key;
    // Opened without creation, so a missing key means nothing is deleted.
    if (!key.openKey(path, false))
        return;
    for (const QString &name : names)
        key.deleteValue(name);
}

bool hasValue(const QString &path, const QString &name)
{
    Registry key;
    // The read-only open fails on a missing key, and the result is then false without the value
    // being looked at.
    return key.openKeyReadOnly(path) && key.valueExists(name);
}

// What catalogues before this one registered and this one no longer offers.
void removeRetired()
{
    // Removes the Impact member from the group, whose Cat\Impact category is deleted below.
    deleteValues(FamilyKey::sub(QStringLiteral("Groups\\UserAccess\\Items")), {QStringLiteral("Impact")});
    const QString securityItems = FamilyKey::sub(QStringLiteral("Cat\\Security\\Items"));
    // Both members are removed only when ObjByUser is still listed, which shows the older
    // catalogue's entries are there.
    if (hasValue(securityItems, QStringLiteral("ObjByUser")))
        deleteValues(securityItems, {QStringLiteral("ObjByUser"), QStringLiteral("SqlByUser")});
    Registry registry;
    // Deleted unconditionally, whether or not the key exists.
    registry.deleteKey(FamilyKey::sub(QStringLiteral("Cat\\Impact")));
    const auto deleteViews = [&registry](const QStringList &keys) {
        for (const QString &key : keys)
            registry.deleteKey(FamilyKey::sub(QLatin1String("Views\\") + key));
    };
    // One view key is tested as the sign that its whole set of views is still registered; only
    // then is the set deleted.
    if (registry.keyExists(FamilyKey::sub(QStringLiteral("Views\\ObjByUser"))))
        deleteViews({QStringLiteral("ObjByUser"), QStringLiteral("SqlByUser")});
    // Cpubyuser stands for the nine older views listed, which are deleted together.
    if (registry.keyExists(FamilyKey::sub(QStringLiteral("Views\\Cpubyuser"))))
        deleteViews({"Cpubyuser", "Cpubydate", "Aiobyuser", "Curres", "IdxByUser", "TopNSql", "Top20Sql",
                     "TopSqlCum", "Govern"});
}

} // namespace

// Compared as text by Catalogue::isOlder with the Version stored under the Reports and Groups
// keys.
QString PolicyCatalogue::version()
{
    return QStringLiteral("1.0.0.21");
}

QString PolicyCatalogue::registerIfOlder()
{
    // Stays empty when neither part is rewritten.
    QString previous;
    const QString reports = storedVersion(Catalogue::reportsKey());
    // The report tree and the categories are versioned separately, so either one can be rewritten
    // without the other.
    if (Catalogue::isOlder(reports, version())) {
        previous = reports;
        RegisterReports();
    }
    const QString groups = storedVersion(Catalogue::groupsKey());
    if (Catalogue::isOlder(groups, version())) {
        // When both parts are older, the groups' stored version replaces the reports' one as the
        // return value.
        previous = groups;
        // Receives the groups' stored version, so RegisterCatagories can decide whether to remove
        // retired entries.
        RegisterCatagories(previous);
    }
    return previous;
}

void PolicyCatalogue::RegisterReports()
{
    // The version is written before the tree, so it is recorded even if a later write is skipped.
    writeVersion(Catalogue::reportsKey());
    const QString tree = Catalogue::reportsKey() + QLatin1String("\\UserAccess");
    // The whole UserAccess subtree is deleted first, so reports that reportTree() no longer lists
    // do not remain.
    Registry().deleteKey(tree);
    // Each path is joined below the tree, for example "Reports...\UserAccess\Security\conbyuser".
    for (const Entry &entry : reportTree())
        write(tree + QLatin1Char('\\') + entry.path, entry);
}

void PolicyCatalogue::RegisterCatagories(const QString &previousVersion)
{
    // Unlike the report tree, these keys are not deleted first: values are written over what is
    // there, and anything no longer listed is left to removeRetired.
    writeVersion(Catalogue::groupsKey());
    for (const Entry &entry : groupsAndCategories())
        write(FamilyKey::sub(entry.path), entry);
    for (const Entry &entry : views())
        write(FamilyKey::sub(entry.path), entry);
    // Retired entries are removed only when the previous version is older than this one.
    if (Catalogue::isOlder(previousVersion, version()))
        removeRetired();
}
