#include "usage/profiles/CollectionReports.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QRandomGenerator>

#include <algorithm>

namespace CollectionReports {

QList<Report> catalogue()
{
    const QString views = FamilyKey::sub(QStringLiteral("Views"));
    Registry list;
    QList<Report> reports;
    if (!list.openKeyReadOnly(views))
        return reports;
    for (const QString &key : list.keyNames()) {
        Registry view;
        if (!view.openKeyReadOnly(views + u'\\' + key) || !view.valueExists(QStringLiteral("DROPVIEW")))
            continue;
        reports.append({key, view.readString(QStringLiteral("NAME")),
                        view.readString(QStringLiteral("DROPVIEW")) == QLatin1String("Yes")});
    }
    std::sort(reports.begin(), reports.end(),
              [](const Report &a, const Report &b) { return a.title.compare(b.title, Qt::CaseInsensitive) < 0; });
    return reports;
}

QString newViewName()
{
    return QStringLiteral("YKRV%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

// One row per statement run and file it touched (a statement without files has one
// row with blank file names); the repository keeps no index, lock or cursor details,
// so those columns hold their "none" values. The columns are the usage facts' and in
// their units: the repository counts CPU in microseconds, the facts in milliseconds.
QString createView(const QString &dataLibrary, const QString &view, qint64 profileId, qint64 runId)
{
    return QStringLiteral(
               "CREATE VIEW %1/%2 AS (SELECT D.STMTRUNID, X.DBID, X.DBRUNID, D.STMTSTIM, J.JOBUSER, J.JOBNAME, "
               "J.JOBNBR, J.CURUSER, J.CLIENTIP, P.PGMNAME, UPPER(SUBSTR(S.STATEMENT, 1, 6)) AS STMTTYPE, "
               "S.STATEMENT, COALESCE(L.LIBNAME, '') AS FLIB, COALESCE(F.FNAME, '') AS FNAME, '' AS IDXNAME, "
               "CAST(D.TCPU / 1000 AS INTEGER) AS TCPU, D.TETIM, D.NBRREAD, D.NBRWRITE, D.NBRTBLSCN, "
               "D.NBREIDXUSE, D.NBRTIDXBLD, D.NBRTFILBLD, "
               "D.QTOID, D.CVNREQD, 'N' AS ODPREUSE, 'N' AS PARMMARK, 'N' AS MEMSORT, 0 AS LOCKWAIT "
               "FROM YKRPRFDX X JOIN YKRSDETAIL D ON D.STMTRUNID = X.STMTRUNID "
               "JOIN YKRSTMT S ON S.STMTID = D.STMTID JOIN YKRJOB J ON J.JOBID = D.JOBID "
               "JOIN YKRPGM P ON P.PGMID = D.PGMID "
               "LEFT OUTER JOIN YKRFIMPL I ON I.STMTRUNID = D.STMTRUNID "
               "LEFT OUTER JOIN YKRFILE F ON F.FID = I.FID LEFT OUTER JOIN YKRLIB L ON L.LIBID = F.FLIBID "
               "WHERE X.DBID = %3 AND X.DBRUNID = %4)")
        .arg(dataLibrary, view)
        .arg(profileId)
        .arg(runId);
}

QString dropView(const QString &dataLibrary, const QString &view)
{
    return QStringLiteral("DROP VIEW %1/%2").arg(dataLibrary, view);
}

} // namespace CollectionReports
