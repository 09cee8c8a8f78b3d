/*
 * Builds the SQL for importing statements from a database profile. It makes CREATE VIEW statements
 * in QTEMP that narrow the repository by job, program, file and operation, a list view that ranks
 * statements, and the SELECT that reads them best first. Each optional view is created only when
 * its has...View test finds a filter other than *ALL. listView joins exactly the views those same
 * tests report, so creation and joining stay in step through the shared predicates. The drop-down
 * SELECTs filter each list by the other boxes' texts. Typed values enter statement text through
 * SqlText::quoted.
 */
#include "explain/ui/imports/ProfileImport.h"

#include "explain/ui/imports/SqlImports.h"
#include "hostaccess/SqlText.h"

namespace ProfileImport {

namespace {

// Indexed by Operation, so the entries must keep the enum's order and number OperationCount.
const char *const operationConditions[OperationCount] = {
    "NBRTBLSCN > 0", "NBREIDXUSE > 0", "NBRTIDXBLD > 0", "NBRTFILBLD > 0", "QTOID > 0",
    "(CVNREQD <> '0' AND CVNREQD <> 'N')", "ORDERING = 'Y'", "GROUPING = 'Y'", "JOINING = 'Y'",
    "UNIONING = 'Y'", "SUBQUERY = 'Y'",
};

// Job and program values are trimmed and upper-cased. fileValue only trims, so file and library
// names keep their case.
QString jobValue(const QString &text)
{
    return SqlText::quoted(text.trimmed().toUpper());
}

QString fileValue(const QString &text)
{
    return SqlText::quoted(text.trimmed());
}

// "WHERE " before the first condition, "AND " before the others.
QString joined(const QStringList &conditions, const QString &first)
{
    QString text;
    for (const QString &condition : conditions)
        text += (text.isEmpty() ? first : QStringLiteral("AND ")) + condition;
    return text;
}

// Selects the distinct values of one YKRJOB column, filtered by up to two other columns that are
// skipped when *ALL. Each condition ends in a blank, and the second also starts with one, so
// joining with "WHERE " and "AND " keeps words apart. For example, a first value A and a second
// value *ALL give "... YKRJOB WHERE JOBUSER = <A quoted> ", and the caller appends ORDER BY.
QString jobSelect(const QString &column, const QString &firstColumn, const QString &first,
                  const QString &secondColumn, const QString &second)
{
    QStringList conditions;
    if (!isAll(first))
        conditions << firstColumn + QStringLiteral(" = ") + fileValue(first) + u' ';
    if (!isAll(second))
        conditions << u' ' + secondColumn + QStringLiteral(" = ") + fileValue(second) + u' ';
    return QStringLiteral("SELECT DISTINCT %1 FROM YKRJOB ").arg(column) + joined(conditions, QStringLiteral("WHERE "));
}

// All and Recent take a per-run value, while the other rankings take an aggregate, which is why
// isGrouped adds GROUP BY only for them. The empty return is reached only for a value outside the
// enum.
QString statistic(Ranking ranking)
{
    switch (ranking) {
    case Ranking::All:
        return QStringLiteral("TCPU AS STAT ");
    case Ranking::Recent:
        return QStringLiteral("STMTSTIM AS STAT ");
    case Ranking::Frequent:
        return QStringLiteral("COUNT(*) AS STAT ");
    case Ranking::TopCpu:
        return QStringLiteral("SUM(TCPU) AS STAT ");
    case Ranking::TopIo:
        return QStringLiteral("SUM(NBRREAD + NBRWRITE) AS STAT ");
    case Ranking::Longest:
        return QStringLiteral("SUM(TETIM) AS STAT ");
    }
    return QString();
}

bool isGrouped(Ranking ranking)
{
    return ranking != Ranking::All && ranking != Ranking::Recent;
}

bool hasJobView(const Choice &choice)
{
    return !isAll(choice.jobUser) || !isAll(choice.jobName) || !isAll(choice.jobNumber);
}

bool hasProgramView(const Choice &choice)
{
    // With reuseOdp set, the program view is neither created nor joined, whatever the program
    // boxes hold.
    return !choice.reuseOdp && (!isAll(choice.pgmName) || !isAll(choice.pgmLib));
}

bool hasFileView(const Choice &choice)
{
    return !isAll(choice.lib) || !isAll(choice.fil);
}

// True when at least one operation is unchecked. With all of them checked, no detail view is made,
// and listView reads YKRSDETAIL directly.
bool hasDetailView(const Choice &choice)
{
    for (bool checked : choice.operations) {
        if (!checked)
            return true;
    }
    return false;
}

QString jobView(const Choice &choice)
{
    QStringList conditions;
    if (!isAll(choice.jobUser))
        conditions << QStringLiteral("YKRJOB.JOBUSER = ") + jobValue(choice.jobUser);
    if (!isAll(choice.jobName))
        conditions << QStringLiteral("YKRJOB.JOBNAME = ") + jobValue(choice.jobName);
    if (!isAll(choice.jobNumber))
        conditions << QStringLiteral("YKRJOB.JOBNBR = ") + jobValue(choice.jobNumber);
    // Called only when hasJobView holds, so at least one condition exists and the WHERE is never
    // empty.
    return QStringLiteral("CREATE VIEW QTEMP/YKVJOB AS (SELECT * FROM YKRJOB WHERE ")
           + conditions.join(QLatin1String(" AND ")) + u')';
}

QString programView(const Choice &choice)
{
    QStringList conditions;
    if (!isAll(choice.pgmName))
        conditions << QStringLiteral("YKRPGM.PGMNAME = ") + jobValue(choice.pgmName);
    if (!isAll(choice.pgmLib))
        conditions << QStringLiteral("YKRLIB.LIBNAME = ") + jobValue(choice.pgmLib);
    // Called only when hasProgramView holds, so the trailing AND is always followed by a
    // condition.
    return QStringLiteral("CREATE VIEW QTEMP/YKVPGM AS (SELECT PGMID FROM YKRPGM,YKRLIB WHERE "
                          "YKRPGM.PGMLIBID = YKRLIB.LIBID AND ")
           + conditions.join(QLatin1String(" AND ")) + u')';
}

// YKRLIB is joined only when a library is given, and its join predicate is added together with the
// library filter. For example, library A with file *ALL gives "... FROM YKRFILE, YKRLIB  WHERE
// YKRLIB.LIBNAME = <A> AND YKRFILE.FLIBID = YKRLIB.LIBID)". A file alone gives a plain FNAME
// filter with no join.
QString fileView(const Choice &choice)
{
    const bool library = !isAll(choice.lib);
    const bool file = !isAll(choice.fil);
    QString text = QStringLiteral("CREATE VIEW QTEMP/YKVFILE AS (SELECT * FROM YKRFILE");
    if (library)
        text += QStringLiteral(", YKRLIB ");
    if (file)
        text += QStringLiteral(" WHERE YKRFILE.FNAME = ") + fileValue(choice.fil) + u' ';
    if (library) {
        text += (file ? QStringLiteral("AND YKRLIB.LIBNAME = ") : QStringLiteral(" WHERE YKRLIB.LIBNAME = "))
                + fileValue(choice.lib) + QStringLiteral(" AND YKRFILE.FLIBID = YKRLIB.LIBID");
    }
    return text + u')';
}

QString detailView(const Choice &choice)
{
    QStringList conditions;
    // Checked operations become conditions, joined by OR when anyOperation is set and by AND
    // otherwise. For example, TableScan and Join checked with anyOperation gives " WHERE NBRTBLSCN
    // > 0 OR JOINING = 'Y'".
    for (int operation = 0; operation < OperationCount; ++operation) {
        if (choice.operations[operation])
            conditions << QString::fromLatin1(operationConditions[operation]);
    }
    // With no operation chosen every statement is taken.
    const QString where = conditions.isEmpty() ? QString()
                                               : QStringLiteral(" WHERE ")
                                                     + conditions.join(choice.anyOperation ? QLatin1String(" OR ")
                                                                                           : QLatin1String(" AND "));
    return QStringLiteral("CREATE VIEW QTEMP/YKVSDETAIL AS (SELECT * FROM YKRSDETAIL") + where + u')';
}

// detail is the table name, either the detail view or the base table, and qualifies all its
// columns. Each optional join appends its predicate with a trailing AND, and the profile predicate
// always closes the WHERE, so the clause never ends in AND. choice.dbid is appended unquoted.
QString listView(const Choice &choice, const QString &detail)
{
    QString from = detail + QStringLiteral(", YKRPRFDX");
    QString where;
    if (hasProgramView(choice)) {
        from += QStringLiteral(",YKVPGM");
        where += QStringLiteral("YKVPGM.PGMID = ") + detail + QStringLiteral(".PGMID AND ");
    }
    if (hasJobView(choice)) {
        from += QStringLiteral(",YKVJOB");
        where += QStringLiteral("YKVJOB.JOBID = ") + detail + QStringLiteral(".JOBID AND ");
    }
    if (hasFileView(choice)) {
        from += QStringLiteral(", YKVFILE, YKRFIMPL");
        where += QStringLiteral("YKRFIMPL.STMTRUNID = ") + detail + QStringLiteral(".STMTRUNID AND YKRFIMPL.FID = YKVFILE.FID AND ");
    }
    where += QStringLiteral(" YKRPRFDX.STMTRUNID = ") + detail + QStringLiteral(".STMTRUNID AND YKRPRFDX.DBID = ")
             + choice.dbid;
    // Grouping by STMTID pairs with the aggregate statistics. All and Recent keep one row per run.
    const QString group = isGrouped(choice.ranking) ? QStringLiteral(" GROUP BY ") + detail + QStringLiteral(".STMTID")
                                                    : QString();
    return QStringLiteral("CREATE VIEW QTEMP/YKVLIST AS (SELECT ") + detail + QStringLiteral(".STMTID,")
           + statistic(choice.ranking) + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + where + group
           + u')';
}

} // namespace

bool isAll(const QString &text)
{
    // Case and surrounding blanks are ignored, so " *all " counts.
    return text.trimmed().toUpper() == QLatin1String("*ALL");
}

QStringList dropStatements()
{
    QStringList drops;
    // The list view comes first because it is built over the others.
    for (const char *view : {"YKVLIST", "YKVSDETAIL", "YKVFILE", "YKVPGM", "YKVJOB"})
        drops << QStringLiteral("DROP VIEW QTEMP/") + QLatin1String(view);
    return drops;
}

QStringList viewStatements(const Choice &choice)
{
    QStringList views;
    if (hasJobView(choice))
        views << jobView(choice);
    if (hasProgramView(choice))
        views << programView(choice);
    if (hasFileView(choice))
        views << fileView(choice);
    if (hasDetailView(choice))
        views << detailView(choice);
    // hasDetailView decides both whether the detail view is made and which name listView selects
    // from.
    views << listView(choice, hasDetailView(choice) ? QStringLiteral("YKVSDETAIL") : QStringLiteral("YKRSDETAIL"));
    return views;
}

// STAT is the second column, so ORDER BY 2 DESC puts the highest statistic first.
QString SourceSql()
{
    // The whole length too, so that a statement cut to the limit can say so.
    return QStringLiteral("SELECT SUBSTR(STATEMENT,1,%1) AS STATEMENT,STAT,LENGTH(STATEMENT) AS STMTLEN "
                          "FROM QTEMP/YKVLIST, YKRSTMT WHERE YKVLIST.STMTID = YKRSTMT.STMTID ORDER BY 2 DESC")
        .arg(SqlImports::statementLimit);
}

QString jobNameSelect(const QString &jobUser, const QString &jobNumber)
{
    return jobSelect(QStringLiteral("JOBNAME"), QStringLiteral("JOBUSER"), jobUser, QStringLiteral("JOBNBR"), jobNumber)
           + QStringLiteral("ORDER BY 1");
}

QString jobUserSelect(const QString &jobName, const QString &jobNumber)
{
    return jobSelect(QStringLiteral("JOBUSER"), QStringLiteral("JOBNAME"), jobName, QStringLiteral("JOBNBR"), jobNumber)
           + QStringLiteral("ORDER BY 1");
}

QString jobNumberSelect(const QString &jobName, const QString &jobUser)
{
    return jobSelect(QStringLiteral("JOBNBR"), QStringLiteral("JOBNAME"), jobName, QStringLiteral("JOBUSER"), jobUser)
           + QStringLiteral(" ORDER BY 1");
}

QString programSelect()
{
    return QStringLiteral("SELECT DISTINCT PGMNAME FROM YKRPGM ORDER BY 1");
}

QString programLibrarySelect()
{
    return QStringLiteral("SELECT DISTINCT LIBNAME FROM YKRLIB ORDER BY 1");
}

QString librarySelect(const QString &file)
{
    // pf and lf apply the same file filter to different columns, one on each half of the UNION.
    const QString pf = isAll(file) ? QString() : QStringLiteral("AND PFNAME = ") + fileValue(file) + u' ';
    const QString lf = isAll(file) ? QString() : QStringLiteral("AND LFNAME = ") + fileValue(file) + u' ';
    return QStringLiteral("SELECT DISTINCT LIBNAME AS LIBRARY FROM YKRLIB,YKRPF WHERE YKRPF.PFLIBID = YKRLIB.LIBID ")
           + pf + QStringLiteral(" UNION SELECT LIBNAME AS LIBRARY FROM YKRLIB,YKRLF WHERE YKRLF.LFLIBID = YKRLIB.LIBID ")
           + lf + QStringLiteral(" ORDER BY 1");
}

// indexFile selects indexes instead of physical files. sqlFile adds logical files through a UNION,
// with the same library filter.
QString fileSelect(const QString &library, bool indexFile, bool sqlFile)
{
    const QString lib = isAll(library) ? QString()
                                       : QStringLiteral("AND YKRLIB.LIBNAME = ") + fileValue(library) + u' ';
    QString text = indexFile ? QStringLiteral("SELECT DISTINCT IDXNAME AS FILE FROM YKRIDX,YKRLIB WHERE "
                                              "YKRIDX.IDXLIBID = YKRLIB.LIBID ")
                             : QStringLiteral("SELECT DISTINCT PFNAME AS FILE FROM YKRPF,YKRLIB WHERE "
                                              "YKRPF.PFLIBID = YKRLIB.LIBID ");
    text += lib;
    if (sqlFile) {
        text += QStringLiteral(" UNION SELECT DISTINCT LFNAME AS FILE FROM YKRLF,YKRLIB WHERE "
                               "YKRLF.LFLIBID = YKRLIB.LIBID ")
                + lib;
    }
    return text + QStringLiteral(" ORDER BY 1");
}

QString profileSelect()
{
    return QStringLiteral("SELECT * FROM YKDBPROF ORDER BY 2");
}

} // namespace ProfileImport
