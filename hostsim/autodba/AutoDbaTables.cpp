/*
 * Builds the SQL scripts that create the autonomic DBA's schema and runs them for a new host.
 * Constant strings and two static tables (category details and shipped settings) are joined into
 * one script for the data library. That script creates the advice table, one detail table and
 * joining view per category, the summary view, the settings, filters and logs, and then inserts
 * the shipped configuration and filter rows. A second script then creates and seeds the access
 * path attribute table in the system library.
 */
#include "hostsim/autodba/AutoDbaTables.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

// The advice message id whose number is the YKCONFIG permission of the advice kind.
const QString adviceMessageId = QStringLiteral(
    "'ADB0' || CASE A.MSGCAT WHEN '*CRTINDEX' THEN '100' WHEN '*UNUSEDIDX' THEN '101' ELSE '000' END AS ADVMSGID");

// Columns every category view has from YKADVICE.
const QString adviceColumns = QStringLiteral(
    "A.ADVID, A.MSGCAT, A.LIBRARY, A.OBJECT, A.ADVBENEFIT, A.ADVCOUNT, A.ACTDONE, A.PRVACTDONE, A.ADVTEXT, "
    "A.ADVHELP, A.CRTTIME, A.UPDTIME, A.ACTTIME, A.SCDID, ") + adviceMessageId;

// An advice id is never given twice: the action log, the error log and what undo keeps
// name advice by its id after the advice is deleted.
const QString adviceTable = QStringLiteral(
    "CREATE TABLE YKADVICE (ADVID INTEGER PRIMARY KEY AUTOINCREMENT, MSGCAT CHAR(10) COLLATE RTRIM NOT NULL, "
    "LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, OBJECT CHAR(10) COLLATE RTRIM NOT NULL, "
    "ADVBENEFIT CHAR(1) COLLATE RTRIM NOT NULL, ADVCOUNT INTEGER NOT NULL, ACTDONE CHAR(1) COLLATE RTRIM NOT NULL, "
    "PRVACTDONE CHAR(1) COLLATE RTRIM NOT NULL DEFAULT ' ', ADVTEXT VARCHAR(256) COLLATE RTRIM NOT NULL, "
    "ADVHELP VARCHAR(128) COLLATE RTRIM NOT NULL, CRTTIME CHAR(26) NOT NULL, UPDTIME CHAR(26) NOT NULL, "
    "ACTTIME CHAR(26) NOT NULL DEFAULT '0001-01-01-00.00.00.000000', SCDID INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX YKADVICE1 ON YKADVICE (MSGCAT, LIBRARY, OBJECT);");

// One advice category. view is the name users query, and table holds the category's extra columns
// keyed by ADVID. columns is the column list for CREATE TABLE, and names lists the same columns
// with the D alias, in the same order, for the view's select list.
struct Detail
{
    const char *view;
    const char *table;
    const char *columns; // as created
    const char *names;   // as selected
};

// Each view and table name must be unique here, because categoryTables emits one CREATE TABLE and
// one CREATE VIEW per entry into the same script. YKADVCRT's IDXNAME defaults to blank until
// AdviceExecutor::createIndex writes the name of the index it built.
const Detail details[] = {
    {"YKCRTINDEX", "YKADVCRT",
     "IDXTYPE CHAR(20) COLLATE RTRIM NOT NULL, IDXKEYS VARCHAR(500) COLLATE RTRIM NOT NULL, TIMESADV INTEGER NOT NULL, "
     "ESTSAVED BIGINT NOT NULL, IDXNAME CHAR(10) COLLATE RTRIM NOT NULL DEFAULT ' '",
     "D.IDXTYPE, D.IDXKEYS, D.TIMESADV, D.ESTSAVED, D.IDXNAME"},
    {"YKUNUSEDIX", "YKADVUNU",
     "BASEFILE CHAR(10) COLLATE RTRIM NOT NULL, UNUSEDDAYS INTEGER NOT NULL, IDXSIZE BIGINT NOT NULL, "
     "MAINT CHAR(6) COLLATE RTRIM NOT NULL",
     "D.BASEFILE, D.UNUSEDDAYS, D.IDXSIZE, D.MAINT"},
    {"YKSLTOMTIX", "YKADVSO",
     "BASEFILE CHAR(10) COLLATE RTRIM NOT NULL, PERCENT INTEGER NOT NULL, SELOMIT VARCHAR(500) COLLATE RTRIM NOT NULL",
     "D.BASEFILE, D.PERCENT, D.SELOMIT"},
    {"YKDUPIX", "YKADVDUP",
     "BASEFILE CHAR(10) COLLATE RTRIM NOT NULL, BASETYPE CHAR(2) COLLATE RTRIM NOT NULL, "
     "DUPLIB CHAR(10) COLLATE RTRIM NOT NULL, DUPOBJ CHAR(10) COLLATE RTRIM NOT NULL, "
     "IDXKEYS VARCHAR(500) COLLATE RTRIM NOT NULL",
     "D.BASEFILE, D.BASETYPE, D.DUPLIB, D.DUPOBJ, D.IDXKEYS"},
    {"YK1TBIX", "YKADV1TB",
     "BASEFILE CHAR(10) COLLATE RTRIM NOT NULL, IDXSIZE BIGINT NOT NULL, PERCENTILE INTEGER NOT NULL",
     "D.BASEFILE, D.IDXSIZE, D.PERCENTILE"},
    {"YKLARGEPG", "YKADVPG",
     "BASEFILE CHAR(10) COLLATE RTRIM NOT NULL, PAGESIZE INTEGER NOT NULL, TOTALRDACT BIGINT NOT NULL",
     "D.BASEFILE, D.PAGESIZE, D.TOTALRDACT"},
    {"YKCLUSTER", "YKADVCLU",
     "BASEFILE CHAR(10) COLLATE RTRIM NOT NULL, CLUSTERPCT INTEGER NOT NULL, TOTALRDACT BIGINT NOT NULL",
     "D.BASEFILE, D.CLUSTERPCT, D.TOTALRDACT"},
    {"YKFRCACPTH", "YKADVFRC",
     "BASEFILE CHAR(10) COLLATE RTRIM NOT NULL, FRCACCPTH CHAR(4) COLLATE RTRIM NOT NULL, READACTCLC BIGINT NOT NULL",
     "D.BASEFILE, D.FRCACCPTH, D.READACTCLC"},
};

// For YKADVPG, for example, this emits "CREATE TABLE YKADVPG (ADVID INTEGER PRIMARY KEY, BASEFILE
// ..., PAGESIZE ..., TOTALRDACT ...);" and then view YKLARGEPG. The view selects the common advice
// columns, the computed ADVMSGID, and then D.BASEFILE, D.PAGESIZE and D.TOTALRDACT.
QString categoryTables()
{
    QString script;
    for (const Detail &detail : details) {
        // ADVID here is a plain integer key with no AUTOINCREMENT. It is the value the view below
        // joins to YKADVICE.ADVID.
        script += QStringLiteral("CREATE TABLE %1 (ADVID INTEGER PRIMARY KEY, %2);")
                      .arg(QLatin1String(detail.table), QLatin1String(detail.columns));
        // An inner join, so an advice row without a row in this detail table does not appear in
        // the category view. YKADVICEV still shows it.
        script += QStringLiteral("CREATE VIEW %1 AS SELECT %2, %3 FROM YKADVICE A JOIN %4 D ON D.ADVID = A.ADVID;")
                      .arg(QLatin1String(detail.view), adviceColumns, QLatin1String(detail.names),
                           QLatin1String(detail.table));
    }
    // The statements are simply concatenated. Each ends in its own semicolon, so the whole string
    // runs as one multi-statement script.
    return script;
}

// Covers every advice row, detail or not. Each known MSGCAT gets a readable CATEGORY, for example
// '*FOURGBIDX' becomes 'Convert to 1TB index', and unknown categories pass through unchanged.
// ADVMSGID gives *CRTINDEX ADB0100 and *UNUSEDIDX ADB0101, whose numbers are the YKCONFIG
// properties that AdviceExecutor::permitted checks. Every other category gets ADB0000, which
// permitted rejects because it lies outside 100..299.
const QString adviceView = QStringLiteral(
    "CREATE VIEW YKADVICEV AS SELECT A.ADVID, A.MSGCAT, CASE A.MSGCAT WHEN '*CRTINDEX' THEN 'Create index' "
    "WHEN '*UNUSEDIDX' THEN 'Unused index' WHEN '*SOINDEX' THEN 'Select/Omit index' "
    "WHEN '*DUPEINDEX' THEN 'Duplicate index' WHEN '*FOURGBIDX' THEN 'Convert to 1TB index' "
    "WHEN '*PGSZINDEX' THEN 'Recreate large page index' WHEN '*RGZINDEX' THEN 'Clustered index' "
    "WHEN '*FRCINDEX' THEN 'Forced access path' ELSE A.MSGCAT END AS CATEGORY, "
    "A.LIBRARY, A.OBJECT, A.ADVBENEFIT, A.ADVCOUNT, A.ACTDONE, A.PRVACTDONE, A.ADVTEXT, A.ADVHELP, A.CRTTIME, "
    "A.UPDTIME, A.ACTTIME, A.SCDID, ") + adviceMessageId + QStringLiteral(" FROM YKADVICE A;");

// YKCONFIG is keyed by property number. YKEXCLUDE's key spans all five columns, so inserting the
// same filter twice fails. YKERRLOG and YKACTLOG have no key and take one row per event. YKACTLOGV
// left-joins so a log line stays visible after its advice is deleted, with blanks in the advice
// columns.
const QString settingsAndLogs = QStringLiteral(
    "CREATE TABLE YKCONFIG (CPROPERTY INTEGER PRIMARY KEY, CVALUE VARCHAR(32) COLLATE RTRIM NOT NULL, "
    "CDESCR VARCHAR(100) COLLATE RTRIM NOT NULL);"
    "CREATE TABLE YKEXCLUDE (ACTIONTYPE CHAR(10) COLLATE RTRIM NOT NULL, LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, "
    "OBJECT CHAR(10) COLLATE RTRIM NOT NULL, STAGE CHAR(1) COLLATE RTRIM NOT NULL, "
    "FILTER CHAR(1) COLLATE RTRIM NOT NULL, PRIMARY KEY (ACTIONTYPE, LIBRARY, OBJECT, STAGE, FILTER));"
    "CREATE TABLE YKACTLOG (ACTIONTIME CHAR(26) NOT NULL, ADVID INTEGER NOT NULL, USERID CHAR(10) COLLATE RTRIM NOT NULL, "
    "JOB CHAR(28) COLLATE RTRIM NOT NULL, STATEMENT VARCHAR(3000) COLLATE RTRIM NOT NULL);"
    "CREATE TABLE YKERRLOG (ERRORTIME CHAR(26) NOT NULL, ADVID INTEGER NOT NULL, "
    "LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, OBJECT CHAR(10) COLLATE RTRIM NOT NULL, "
    "MSGID CHAR(7) COLLATE RTRIM NOT NULL, MSGTEXT VARCHAR(500) COLLATE RTRIM NOT NULL);"
    "CREATE VIEW YKACTLOGV AS SELECT L.ACTIONTIME, L.ADVID, COALESCE(A.MSGCAT, ' ') AS MSGCAT, "
    "COALESCE(A.LIBRARY, ' ') AS LIBRARY, COALESCE(A.OBJECT, ' ') AS OBJECT, COALESCE(A.ACTDONE, ' ') AS ACTDONE, "
    "L.USERID, L.JOB, L.STATEMENT FROM YKACTLOG L LEFT JOIN YKADVICE A ON A.ADVID = L.ADVID;"
    "CREATE VIEW YKERRORLOG AS SELECT ERRORTIME, ADVID, LIBRARY, OBJECT, MSGID, MSGTEXT FROM YKERRLOG;");

// One shipped YKCONFIG row: property number, value and description.
struct Setting
{
    int property;
    const char *value;
    const char *description;
};

// Property 83 is the master switch that AdviceExecutor::permitted requires to be '*YES' together
// with the category's own property, 100 or 101. Because all three ship as '*NO', no advice runs
// automatically until both switches are set. FeedbackProgram reads 300 and uses 40 when the row is
// missing.
const Setting shippedSettings[] = {
    {83, "*NO", "Individual permissions are in effect"},
    {100, "*NO", "Create index advice may be executed automatically"},
    {101, "*NO", "Unused index advice may be executed automatically"},
    {300, "40", "Days without use after which an index is advised as unused"},
    {301, "10", "Percent of rows a select/omit index omits before advice"},
    {302, "75", "Percent of the 4GB access path size reached before advice"},
    {303, "16", "Page size (KB) below which a busy index is advised"},
    {304, "1000", "Rows read through an index before page size advice"},
    {305, "70", "Percent of clustering below which reorganizing is advised"},
    {306, "1000", "Rows read through an index before clustering advice"},
    {307, "1", "Times an index must be advised before create index advice"},
    {500, "60", "Minutes between performance samples"},
    {501, "24", "Hours between scheduled discovery runs"},
    {502, "24", "Hours between scheduled action runs"},
    {503, "90", "Days the action and error logs are kept"},
    {900, "*NO", "Send messages to the QSYSOPR message queue"},
    {901, "*YES", "Log every action taken"},
};

} // namespace

// Only a reference is kept, so the storage must outlive this object.
AutoDbaTables::AutoDbaTables(const HostStorage &storage)
    : m_storage(storage)
{
}

// Emits one INSERT per entry. The property is a bare integer, and the value and description become
// SQL literals through SqlQuoting::literal: the first entry inserts 83 with '*NO' and its
// description. These are plain INSERTs, so against a YKCONFIG that still holds these properties
// the primary key makes them fail. The rows must be gone before the statements are replayed.
QString AutoDbaTables::shippedConfiguration()
{
    QString script;
    for (const Setting &setting : shippedSettings) {
        script += QStringLiteral("INSERT INTO YKCONFIG VALUES (%1, %2, %3);")
                      .arg(setting.property)
                      .arg(SqlQuoting::literal(QLatin1String(setting.value)), SqlQuoting::literal(QLatin1String(setting.description)));
    }
    return script;
}

// Values are in column order: ACTIONTYPE, LIBRARY, OBJECT, STAGE, FILTER. AdviceExecutor checks
// stage 'A' before acting, and it treats an object as excluded when an 'E' row matches and no 'I'
// row does. With the rows shipped, both executable categories are therefore excluded from action
// on every object.
QString AutoDbaTables::shippedFilters()
{
    // Index advice looks at every user library; no action runs on any object.
    return QStringLiteral(
        "INSERT INTO YKEXCLUDE VALUES ('*AUTOINDEX', '*ALLUSR', '*ALL', 'D', 'I');"
        "INSERT INTO YKEXCLUDE VALUES ('*CRTINDEX', '*ALL', '*ALL', 'A', 'E');"
        "INSERT INTO YKEXCLUDE VALUES ('*UNUSEDIDX', '*ALL', '*ALL', 'A', 'E');"
        "INSERT INTO YKEXCLUDE VALUES ('*UNUSEDIDX', 'QGPL', '*ALL', 'D', 'E');");
}

// The data-library script runs first. Because && short-circuits, a failure there leaves HSIDXATR
// uncreated, and error holds that first failure.
bool AutoDbaTables::create(QString *error) const
{
    // The column defaults are what an index without a row is taken to have: MAINT '*IMMED',
    // FRCACCPTH '*NO', PAGESIZE 64, ACCPTHSIZ '*MAX1TB', DLYPCT 0. The sample inserts name only
    // the columns that differ, for example ORDERLINE2's page size 8, which lies below the 16
    // shipped for setting 303.
    const QString attributes = QStringLiteral(
        "CREATE TABLE HSIDXATR (LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, IDXNAME CHAR(10) COLLATE RTRIM NOT NULL, "
        "MAINT CHAR(6) COLLATE RTRIM NOT NULL DEFAULT '*IMMED', FRCACCPTH CHAR(4) COLLATE RTRIM NOT NULL DEFAULT '*NO', "
        "PAGESIZE INTEGER NOT NULL DEFAULT 64, ACCPTHSIZ CHAR(7) COLLATE RTRIM NOT NULL DEFAULT '*MAX1TB', "
        "DLYPCT INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (LIBRARY, IDXNAME));"
        // The sample's item index was built long ago, small and with the old size limit.
        "INSERT INTO HSIDXATR (LIBRARY, IDXNAME, PAGESIZE, ACCPTHSIZ) VALUES ('SAMPLE', 'ORDERLINE2', 8, '*MAX4GB');"
        "INSERT INTO HSIDXATR (LIBRARY, IDXNAME, FRCACCPTH) VALUES ('SAMPLE', 'CUSTBYCITY', '*YES');");
    // Both scripts receive the same error pointer. If the first fails the second never runs. If
    // the second fails its message is the one returned.
    return m_storage.runScript(HostNames::dataLibrary, adviceTable + categoryTables() + adviceView + settingsAndLogs
                                                 + shippedConfiguration() + shippedFilters(),
                     error)
           && m_storage.runScript(HostNames::systemLibrary, attributes, error);
}
