#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The resources program's report catalogue under the family key: Reports\Fendralux\,
// one key per report with NAME, API, CATEGORY, REPORT and HELP, and its version in
// Reports\RVVersion.
namespace ResourceReports {

struct Report
{
    QString name;
    QString file;
    QString category; // categories separated by ";"
};

QString version(); // "4.0.0.000"
const QList<Report> &reports();
QString root();    // "Fendralux": the catalogue's folder under Reports
QString key();     // the family key's Reports\Fendralux

// Rewrites the catalogue when its version is missing or older; true when it did.
bool registerIfOlder();
// Writes the version, then the catalogue afresh: reports registered under other names go.
void RegisterReports();

// The reports of a category ("Reports" for all), as the registry lists them.
QStringList namesIn(const QString &category);
// The report file of a report name; empty when it is not in the catalogue.
QString fileOf(const QString &name);

} // namespace ResourceReports
