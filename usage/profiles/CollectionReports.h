#pragma once

#include <QList>
#include <QString>

// The usage-analysis reports of the registry catalogue that run over one collection:
// each reads a temporary host view of the collection's statements, in the columns of
// the usage facts and in the shape its definition names as its table. The view lives
// in the data library (the report reads it over ODBC, which sees no job's temporary
// library) and is dropped after the run when the catalogue says so.
namespace CollectionReports {

struct Report
{
    QString id;    // the catalogue's view key, the report id of the launcher
    QString title;
    bool dropView = false;
};

// The catalogue's views that carry DROPVIEW, in title order.
QList<Report> catalogue();

enum class Facts {
    PerRun,  // one row per statement run: figures of runs count each run once
    PerFile, // one row per statement run and file it read
};
// The shape of facts the report's definition reads: per run when its table is the
// per-run facts, else per file (also when the definition cannot be read: the run
// then tells why).
Facts factsOf(const QString &reportId);

// A new view name, a valid host name: "YKRV" and six digits.
QString newViewName();
// The view of one collection run, over the repository of the data library.
QString createView(const QString &dataLibrary, const QString &view, qint64 profileId, qint64 runId, Facts facts);
QString dropView(const QString &dataLibrary, const QString &view);

} // namespace CollectionReports
