#include "clientshell/Catalogue.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace {

using Values = QList<QPair<QString, QString>>;

struct Group
{
    QString key;
    QString name;
    QString icon;
    QStringList items;
};

// A subkey of Cat\. `cls` is written as CLASS, and `items` are keys under Views\, written as the
// Items subkey.
struct Category
{
    QString key;
    QString name;
    QString icon;
    QString help;
    QString cls;
    QStringList items;
};

struct ToolView
{
    QString key;
    QString name;
    QString help;
    QString icon;
    QString cls;
    QString view;
};

struct ReportView
{
    QString key;
    QString name;
    QString report;
    QString help;
};

// A leaf of the Reports\UserAccess tree, where `help` names the help file for that report.
struct Report
{
    QString key;
    QString name;
    QString report;
    QString help;
};

// A branch of Reports\UserAccess, holding its NAME and one subkey per report.
struct ReportGroup
{
    QString key;
    QString name;
    QList<Report> reports;
};

// Written as the CLASS value of the matching categories and views; reportIcon is the ICON of every
// report view.
const QString userAccessClass = QStringLiteral("KWOTUA");
const QString databaseClass = QStringLiteral("KWOTDB");
const QString reportIcon = QStringLiteral("4");

// Each item must match a key in categories(), for example "Security", "Impact" and "Connection".
const QList<Group> &groups()
{
    static const QList<Group> list = {
        {"UserAccess", "User access management", "0", {"Security", "Impact", "Connection"}},
        {"DBE", "Database management tools", "0", {"Dbexplorer", "Explain"}},
    };
    return list;
}

// Items name keys under Views\, either tool views (for example "ACTUSERS" and "Dbe") or report
// views (for example "CURSEC").
const QList<Category> &categories()
{
    static const QList<Category> list = {
        {"Activity", "User activity", "0",
         "User activity allows you to view all of the users currently accessing your system "
         "from the network.",
         userAccessClass, {"ACTUSERS"}},
        {"APolicy", "Policies", "1", "Polcies allow you to govern access to your system.",
         userAccessClass, {"ODBCSEC", "ODBCATR", "ODBCAUDIT"}},
        {"Security", "Security reports", "2",
         "Security reports allow you to examine user activity from a security point of view.",
         userAccessClass, {"CURSEC", "conbyuser", "conbydate", "ObjByUser", "SqlByUser"}},
        {"Impact", "Impact reports", "3",
         "Impact reports allow you to analyze the impact users are having on your system.",
         userAccessClass,
         {"Cpubyuser", "Cpubydate", "Aiobyuser", "Curres", "IdxByUser", "TopNSql", "Top20Sql",
          "Govern"}},
        {"Connection", "Connection reports", "4",
         "Connection reports allow you to track who and when users are accessing your system.",
         userAccessClass, {"conlogbydate", "conlogbyuser"}},
        {"Dbexplorer", "Database explorer", "4",
         "Database explorer is visual management environment for DB2/400.", databaseClass,
         {"Dbe"}},
        {"Explain", "SQL development", "4",
         "SQL development tools assist you in developing, testing, and analyzing SQL and SQL "
         "related problems.",
         databaseClass, {"Explain"}},
    };
    return list;
}

const QList<ToolView> &toolViews()
{
    static const QList<ToolView> list = {
        {"ACTUSERS", "Current user activity",
         "Current user activity shows all users currently connected to your system via ODBC, "
         "JDBC, or Client Access.",
         "0", userAccessClass, "ACTUSERS"},
        {"ODBCSEC", "Security policies for user access",
         "Security polcies allow you to manage who can access the system and the authority "
         "users have when accessing the system.",
         "1", userAccessClass, "ODBCSEC"},
        {"ODBCATR", "Performance/resource policies for user access",
         "Performance and resource policies allow you to enable performance enhancements and "
         "set resource control policies.",
         "2", userAccessClass, "ODBCATR"},
        {"ODBCAUDIT", "Audit and tracking policies for user access",
         "Audit and tracking policies allow you to track user access to your system.", "3",
         userAccessClass, "ODBCAUDIT"},
        {"Dbe", "Database explorer",
         "Database explorer allows you to manage your database schema, metadata,security, and "
         "other attributes in a visual environment.",
         "3", databaseClass, "DBEXPLORER"},
        {"Explain", "Analyze SQL statement",
         "Analyze SQL statement allows you to develop, test, and optimize SQL statements.", "3",
         databaseClass, "EXPLAIN"},
    };
    return list;
}

// Written with the user-access class and without DROPVIEW.
const QList<ReportView> &userAccessReports()
{
    static const QList<ReportView> list = {
        {"CURSEC", "Current security policies", "CURSEC.RPT",
         "Returns the security policies currently in effect on your system."},
        {"conbyuser", "Rejected connection attempts by user", "CONREJ1.RPT",
         "Returns all connection attempts that failed because of your access security policies."},
        {"conbydate", "Rejected connection attempts by date", "CONREJ2.RPT",
         "Returns all connection attempts that failed because of your access security policies."},
        {"ObjByUser", "Files access by user", "OBJBYCON.RPT",
         "Returns the files each user accessed through a network connection."},
        {"SqlByUser", "SQL log by user", "SQLBYCON.RPT",
         "Returns the SQL statements each user ran through a network connection."},
        {"Cpubyuser", "CPU usage by user", "RAWCPU1.RPT",
         "Returns the processor time used by each user's network connections."},
        {"Cpubydate", "CPU usage by date", "RAWCPU2.RPT",
         "Returns the processor time used by network connections for each date."},
        {"Aiobyuser", "Auxilary I/O usage by user", "AUXIO1.RPT",
         "Returns the auxiliary I/O performed by each user's network connections."},
        {"Curres", "Current resource policies", "CURRES.RPT",
         "Returns the resource policies currently in effect on your system."},
        {"IdxByUser", "Temporary index creation by user", "CRTIXUSR.RPT",
         "Returns the temporary indexes the optimizer built for each user's queries."},
        {"TopNSql", "Top N SQL statements", "TOPNSQL.RPT",
         "Returns the most resource intensive SQL statements on your system.  This report "
         "considers the cumulative effect of all times the SQL statement is executed."},
        {"Top20Sql", "Top 20 SQL statements", "TOP20SQL.RPT",
         "Returns the twenty most resource intensive SQL statements on your system."},
        {"TopSqlCum", "Top SQL statements system wide", "TOPSQLC.RPT",
         "Returns the most resource intensive SQL statements across all users of your system."},
        {"Govern", "SQL statements exceeding specified query limit", "GOVERN.RPT",
         "Returns all SQL statements that were canceled because they exceeded the query limit "
         "resource policies."},
        {"conlogbydate", "Connection history by date", "CONLOG1.RPT",
         "Returns every connection made to your system, ordered by date."},
        {"conlogbyuser", "Connection history by user", "CONLOG2.RPT",
         "Returns every connection made to your system, ordered by user."},
    };
    return list;
}

ReportView titled(const QString &title, const QString &report, const QString &help)
{
    return {title, title, report, help};
}

// Written with the database class and DROPVIEW. addMissingUsageReports also uses this table to
// find views that a newer catalogue lacks.
const QList<ReportView> &usageReports()
{
    static const QList<ReportView> list = {
        {"LONGESTSQL", "Top 20 Longest Running SQL Statements", "LONGSQL.RPT",
         "Returns the SQL statements that had the longest elapsed time"},
        {"T20CPUSQL", "Top 20 CPU Consuming SQL Statements", "T20CSQL.RPT",
         "Returns the SQL statements that used the most processor time"},
        {"USRQRYCNT", "SQL Queries Shown by User Profile", "QRYBYUSR.RPT",
         "Shows how many SQL queries each user profile ran"},
        {"TOTQRYCNT", "SQL Queries Displayed by SQL Type", "QRYRUNS.RPT",
         "Shows how many SQL queries of each statement type ran"},
        {"USEDIX", "Most Often Used Indexes", "USEDIX.RPT",
         "Returns the indexes the optimizer used most often"},
        {"BLDIX", "Temporary Indexes Built for Physical Files", "BLDIX.RPT",
         "Returns the temporary indexes the optimizer built over each physical file"},
        {"QRYTOUT", "Query Optimizer Timeouts for SQL Queries", "QRYTOUT.RPT",
         "Returns the SQL queries whose optimization timed out"},
        titled("Statements and Arrival Sequence Usage Detail Report",
               "Statements and Arrival Sequence Usage Detail Report.rpt",
               "Returns the statements that read tables in arrival sequence"),
        titled("Statements and Temporary Index Build Detail Report",
               "Statements and Temporary Index Build Detailed Report.rpt",
               "Returns the statements for which a temporary index was built"),
        titled("Statement ODP Usage Detail Report", "Statement ODP Usage Detail Report.rpt",
               "Returns how each statement created and reused its open data paths"),
        titled("Statement Parameterization Detail Report",
               "Statement Parameterization Detail Report.rpt",
               "Returns the statements whose literals were replaced by parameter markers"),
        titled("Statements with Memory Based Sorting Detail Report",
               "Statements with Memory Based Sorts Detail Report.rpt",
               "Returns the statements that sorted their rows in memory"),
        titled("Statements with Temporary File Builds Detail Report",
               "Statements with Temporary File Builds Detail Report.rpt",
               "Returns the statements for which a temporary file was built"),
        titled("Statements with SQL Lock Contentions Detail Report",
               "Statements with Lock Contentions Detail Report.rpt",
               "Returns the statements that waited for locks held by other jobs"),
        titled("File and Existing Index Usage Summary Report",
               "Files and Existing Index Usage Summary Report.rpt",
               "Summarizes the use of existing indexes for each file"),
        titled("File and Temporary Index Build Summary Report",
               "Files with Temporary Index Builds Summary Report.rpt",
               "Summarizes the temporary indexes built for each file"),
        titled("Statement and Existing Index Usage Summary Report",
               "Statement and Existing Index Usage Summary Report.rpt",
               "Summarizes the use of existing indexes for each statement"),
        titled("Statement and Temporary Index Build Summary Report",
               "Statement and Temporary Index Build Summary Report.rpt",
               "Summarizes the temporary indexes built for each statement"),
        titled("Statements with Data Conversions Summary Report",
               "Statements with Data Conversions Summary Report.rpt",
               "Summarizes the statements that converted data between types"),
        titled("Statements with Query Timeouts Summary Report",
               "Statements with Query Timeouts Summary Report.rpt",
               "Summarizes the statements whose optimization timed out"),
        {"RESBYHOUR", "Resource Consumption in 1 Hour Increments", "RESBYHR.RPT",
         "Shows resource usage plotted by 1 hour increments"},
        {"RESBYMIN", "Resource Consumption in 15 Minute Increments", "RESBYMIN.RPT",
         "Shows resource usage plotted by 15 minute increments"},
        {"REOCCUR2", "Reoccurring SQL Queries Ranked by Number of Occurrences", "REOCCUR2.RPT",
         "Returns the SQL queries that ran most often"},
        {"REOCCUR", "Reoccurring SQL Queries Ranked by Cumulative CPU Impact", "REOCCUR.RPT",
         "Returns the reoccurring SQL queries that used the most processor time in all"},
    };
    return list;
}

// Derives the help file from the report file: "CONREJ1.RPT" becomes "CONREJ1.RTF". The replace is
// case-sensitive and changes every occurrence.
Report sameHelp(const QString &key, const QString &name, const QString &report)
{
    QString help = report;
    help.replace(QLatin1String(".RPT"), QLatin1String(".RTF"));
    return {key, name, report, help};
}

const QList<ReportGroup> &reportTree()
{
    // These Impact reports all share the help file of the current resource policies report.
    static const QString impactHelp = QStringLiteral("CURRES.RTF");
    static const QList<ReportGroup> list = {
        {"Security", "Security",
         {{"Settings", "Current security settings", "CURSEC.RPT", "CURSEC.RTF"},
          sameHelp("conbyuser", "Rejected connection attempts by user", "CONREJ1.RPT"),
          sameHelp("conbydate", "Rejected connection attempts by date", "CONREJ2.RPT"),
          sameHelp("ObjByUser", "Files access by user", "OBJBYCON.RPT"),
          sameHelp("SqlByUser", "SQL log by user", "SQLBYCON.RPT")}},
        {"Impact", "System Impact",
         {sameHelp("Cpubyuser", "CPU usage by user", "RAWCPU1.RPT"),
          sameHelp("Cpubydate", "CPU usage by date", "RAWCPU2.RPT"),
          sameHelp("Aiobyuser", "Auxilary I/O usage by user", "AUXIO1.RPT"),
          sameHelp("Curres", "Current resource policies", "CURRES.RPT"),
          {"IdxByUser", "Temporary index creation by user", "CRTIXUSR.RPT", impactHelp},
          {"TopNSql", "Top N SQL statements", "TOPNSQL.RPT", impactHelp},
          {"Top20Sql", "Top 20 SQL statements", "TOP20SQL.RPT", impactHelp},
          {"TopSqlCum", "Top SQL statements system wide", "TOPSQLC.RPT", impactHelp},
          {"Govern", "SQL statements exceeding specified query limit", "GOVERN.RPT",
           impactHelp}}},
        {"Connection", "Connection",
         {sameHelp("conlogbydate", "Connection history by date", "CONLOG1.RPT"),
          sameHelp("conlogbyuser", "Connection history by user", "CONLOG2.RPT")}},
    };
    return list;
}

// Opens (creating) the key at `path` and writes its values in order.
void writeKey(const QString &path, const Values &values)
{
    // Returns without writing anything when the key cannot be opened, so a failed write goes
    // unnoticed by every caller.
    Registry key;
    if (!key.openKey(path, true))
        return;
    for (const auto &[name, text] : values)
        key.writeString(name, text);
}

// An Items subkey: one value "Yes" per member.
void writeItems(const QString &path, const QStringList &members)
{
    Values values;
    for (const QString &member : members)
        values << qMakePair(member, QStringLiteral("Yes"));
    // The members become value names under a child key, each with the value "Yes"; an empty list
    // still creates the Items key.
    writeKey(path + QLatin1String("\\Items"), values);
}

QString storedVersion(const QString &path)
{
    Registry key;
    // Opening with the create flag means that a missing part gets an empty key; its empty Version
    // then counts as older.
    key.openKey(path, true);
    return key.readString(QStringLiteral("Version"));
}

void writeReportViews(const QList<ReportView> &views, const QString &cls, bool dropView)
{
    for (const ReportView &view : views) {
        Values values = {{"NAME", view.name}, {"REPORT", view.report}, {"HELP", view.help}};
        // DROPVIEW is written only for the usage reports. The user-access reports are written
        // without it.
        if (dropView)
            values << qMakePair(QStringLiteral("DROPVIEW"), QStringLiteral("Yes"));
        values << qMakePair(QStringLiteral("CLASS"), cls)
               << qMakePair(QStringLiteral("ICON"), reportIcon);
        // Writing over an existing view replaces these values but leaves any other values it
        // holds.
        writeKey(FamilyKey::sub(QLatin1String("Views\\") + view.key), values);
    }
}

// The usage-tracking window runs these reports by their keys. A newer catalogue that
// lacks some of them gets them, and keeps all else it holds.
void addMissingUsageReports()
{
    QList<ReportView> missing;
    for (const ReportView &view : usageReports()) {
        Registry key;
        // Opened read-only, so checking does not create keys. A view counts as missing when its
        // key is absent or has no REPORT value.
        if (!key.openKeyReadOnly(FamilyKey::sub(QLatin1String("Views\\") + view.key))
            || key.readString(QStringLiteral("REPORT")).isEmpty())
            missing << view;
    }
    // Written like the full registration does it, so an added view looks the same as one written
    // by RegisterCatagories. An empty list writes nothing.
    writeReportViews(missing, databaseClass, true);
}

} // namespace

bool Catalogue::isOlder(const QString &stored, const QString &current)
{
    // Equal versions are not older, so a program at the version that is already stored does not
    // rewrite the catalogue at each start.
    return stored.isEmpty() || QString::compare(stored, current, Qt::CaseSensitive) < 0;
}

QString Catalogue::reportsKey()
{
    // The same path serves to read the Version and as the root of the report tree.
    return FamilyKey::sub(QStringLiteral("Reports"));
}

QString Catalogue::groupsKey()
{
    return FamilyKey::sub(QStringLiteral("Groups"));
}

void Catalogue::registerIfOlder(const QString &version)
{
    // A catalogue of a higher version (the security and monitor programs') is not written
    // over: that would make those programs rewrite theirs at their next start, taking
    // this one's entries away, and so on at every start of either.
    if (isOlder(storedVersion(reportsKey()), version))
        RegisterReports(version);
    // The two parts are judged separately, so one can be rewritten while the other is kept.
    if (isOlder(storedVersion(groupsKey()), version))
        RegisterCatagories(version);
    else
        addMissingUsageReports();
}

void Catalogue::RegisterReports(const QString &version)
{
    // The Version is written before the tree is rebuilt.
    writeKey(reportsKey(), {{"Version", version}});
    const QString tree = reportsKey() + QLatin1String("\\UserAccess");
    // The whole UserAccess tree is deleted first, so reports dropped from reportTree() do not
    // linger beside the new ones.
    Registry().deleteKey(tree);
    for (const ReportGroup &group : reportTree()) {
        // Each group becomes Reports\UserAccess\<group key>, and each of its reports becomes a
        // subkey below that.
        const QString groupPath = tree + QLatin1Char('\\') + group.key;
        writeKey(groupPath, {{"NAME", group.name}});
        for (const Report &report : group.reports)
            writeKey(groupPath + QLatin1Char('\\') + report.key,
                     {{"NAME", report.name}, {"REPORT", report.report}, {"HELP", report.help}});
    }
}

// Nothing is deleted first. Keys missing from these tables, such as another program's views,
// survive, and values with the same names are overwritten.
void Catalogue::RegisterCatagories(const QString &version)
{
    writeKey(groupsKey(), {{"Version", version}});
    for (const Group &group : groups()) {
        const QString path = groupsKey() + QLatin1Char('\\') + group.key;
        writeKey(path, {{"NAME", group.name}, {"ICON", group.icon}});
        writeItems(path, group.items);
    }
    for (const Category &category : categories()) {
        const QString path = FamilyKey::sub(QLatin1String("Cat\\") + category.key);
        writeKey(path, {{"NAME", category.name},
                        {"ICON", category.icon},
                        {"HELP", category.help},
                        {"CLASS", category.cls}});
        writeItems(path, category.items);
    }
    for (const ToolView &view : toolViews())
        writeKey(FamilyKey::sub(QLatin1String("Views\\") + view.key),
                 {{"NAME", view.name},
                  {"HELP", view.help},
                  {"ICON", view.icon},
                  {"CLASS", view.cls},
                  {"VIEW", view.view}});
    // User-access reports first, then the usage reports. A key present in both tables ends up with
    // the values of the later write.
    writeReportViews(userAccessReports(), userAccessClass, false);
    writeReportViews(usageReports(), databaseClass, true);
}
