/*
 * Lists the collection reports from the registry and builds the host SQL that prepares and removes
 * each run's view. catalogue reads every subkey of the family's Views key, keeps those with a
 * DROPVIEW value and sorts them by title. factsOf loads a report's definition to choose per-run or
 * per-file rows. createView and dropView then give the statements that create one run's facts
 * under a newly named view and drop it again.
 */
#include "usage/profiles/CollectionReports.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/report/ReportDefinition.h"

#include <QRandomGenerator>

#include <algorithm>

namespace CollectionReports {

QList<Report> catalogue()
{
    const QString views = FamilyKey::sub(QStringLiteral("Views"));
    Registry list;
    QList<Report> reports;
    // A missing Views key gives an empty catalogue rather than an error.
    if (!list.openKeyReadOnly(views))
        return reports;
    for (const QString &key : list.keyNames()) {
        Registry view;
        if (!view.openKeyReadOnly(views + u'\\' + key) || !view.valueExists(QStringLiteral("DROPVIEW")))
            continue;
        // dropView is set only by the exact text "Yes"; any other value keeps the view.
        reports.append({key, view.readString(QStringLiteral("NAME")),
                        view.readString(QStringLiteral("DROPVIEW")) == QLatin1String("Yes")});
    }
    // Case is ignored in the ordering, so "audit" sorts before "Batch".
    std::sort(reports.begin(), reports.end(),
              [](const Report &a, const Report &b) { return a.title.compare(b.title, Qt::CaseInsensitive) < 0; });
    return reports;
}

QString newViewName()
{
    // bounded(1000000) gives 0 to 999999, padded with zeros to six digits: 42 becomes YKRV000042.
    return QStringLiteral("YKRV%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

Facts factsOf(const QString &reportId)
{
    Registry family;
    Registry view;
    ReportDefinition definition;
    QString ignored;
    // The three reads chain with &&, so a missing key or an unreadable definition stops early and
    // falls to PerFile; the definition path is the family's ReportPath joined directly to the
    // view's REPORT value.
    const bool read = family.openKeyReadOnly(FamilyKey::path())
                      && view.openKeyReadOnly(FamilyKey::sub(QStringLiteral("Views\\") + reportId))
                      && ReportDefinition::load(family.readString(QStringLiteral("ReportPath"))
                                                    + view.readString(QStringLiteral("REPORT")),
                                                &definition, &ignored);
    return read && definition.table.compare(QLatin1String("YKRUNFACTS"), Qt::CaseInsensitive) == 0 ? Facts::PerRun
                                                                                                   : Facts::PerFile;
}

// One row per statement run, or per statement run and file it read (a statement
// without files has one row with blank file names). The repository keeps no index,
// lock or cursor details, so those columns hold their "none" values. The columns are
// the usage facts' and in their units: the repository counts CPU in microseconds, the
// facts in milliseconds.
QString createView(const QString &dataLibrary, const QString &view, qint64 profileId, qint64 runId, Facts facts)
{
    // Per file adds the three file columns and the outer joins that supply them, so a statement
    // without files still yields one row.
    const bool perFile = facts == Facts::PerFile;
    return QStringLiteral(
               "CREATE VIEW %1/%2 AS (SELECT D.STMTRUNID, X.DBID, X.DBRUNID, D.STMTSTIM, J.JOBUSER, J.JOBNAME, "
               "J.JOBNBR, J.CURUSER, J.CLIENTIP, P.PGMNAME, UPPER(SUBSTR(S.STATEMENT, 1, 6)) AS STMTTYPE, "
               "S.STATEMENT, %3"
               "CAST(D.TCPU / 1000 AS INTEGER) AS TCPU, D.TETIM, D.NBRREAD, D.NBRWRITE, D.NBRTBLSCN, "
               "D.NBREIDXUSE, D.NBRTIDXBLD, D.NBRTFILBLD, "
               "D.QTOID, D.CVNREQD, 'N' AS ODPREUSE, 'N' AS PARMMARK, 'N' AS MEMSORT, 0 AS LOCKWAIT "
               "FROM YKRPRFDX X JOIN YKRSDETAIL D ON D.STMTRUNID = X.STMTRUNID "
               "JOIN YKRSTMT S ON S.STMTID = D.STMTID JOIN YKRJOB J ON J.JOBID = D.JOBID "
               "JOIN YKRPGM P ON P.PGMID = D.PGMID "
               "%4"
               "WHERE X.DBID = %5 AND X.DBRUNID = %6)")
        .arg(dataLibrary, view,
             perFile ? QStringLiteral("COALESCE(L.LIBNAME, '') AS FLIB, COALESCE(F.FNAME, '') AS FNAME, '' AS IDXNAME, ")
                     : QString(),
             perFile ? QStringLiteral("LEFT OUTER JOIN YKRFIMPL I ON I.STMTRUNID = D.STMTRUNID "
                                      "LEFT OUTER JOIN YKRFILE F ON F.FID = I.FID "
                                      "LEFT OUTER JOIN YKRLIB L ON L.LIBID = F.FLIBID ")
                     : QString())
        .arg(profileId)
        .arg(runId);
}

QString dropView(const QString &dataLibrary, const QString &view)
{
    return QStringLiteral("DROP VIEW %1/%2").arg(dataLibrary, view);
}

} // namespace CollectionReports
