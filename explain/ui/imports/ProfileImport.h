#pragma once

#include <QString>
#include <QStringList>

// What the import from a database profile sends: the views it makes in QTEMP over the
// usage-tracking repository, from the choices of its dialog, the SELECT that reads the
// best-ranked statements through them, and the SELECTs of its drop-down lists. Pure
// rules; every typed value goes into a literal through SqlText.
namespace ProfileImport {

enum class Ranking { All, Frequent, Recent, TopCpu, TopIo, Longest };

// The operations a statement's runs are filtered by, in the dialog's order.
enum Operation {
    TableScan, UsedIndex, TempIndex, TempFile, TimeOut, DataConv, OrderBy, GroupBy, Join, Union, SubQuery,
    OperationCount
};

struct Choice
{
    Ranking ranking = Ranking::All;
    QString jobUser = QStringLiteral("*ALL");
    QString jobName = QStringLiteral("*ALL");
    QString jobNumber = QStringLiteral("*ALL");
    QString pgmName = QStringLiteral("*ALL");
    QString pgmLib = QStringLiteral("*ALL");
    QString lib = QStringLiteral("*ALL");
    QString fil = QStringLiteral("*ALL");
    bool operations[OperationCount] = {true, true, true, true, true, true, true, true, true, true, true};
    bool anyOperation = true;  // OrClause; else AndClause
    bool reuseOdp = false;
    QString dbid;              // the profile chosen
};

// The views of an earlier import, dropped before the new ones are made.
QStringList dropStatements();
// The CREATE VIEW statements, in order: job, program, file and detail views when the
// choice asks for them, the list view always.
QStringList viewStatements(const Choice &choice);
// The SELECT of the statements through the list view, best first.
QString SourceSql();

// The SELECTs of the drop-down lists; filters are the other boxes' texts.
QString jobNameSelect(const QString &jobUser, const QString &jobNumber);
QString jobUserSelect(const QString &jobName, const QString &jobNumber);
QString jobNumberSelect(const QString &jobName, const QString &jobUser);
QString programSelect();
QString programLibrarySelect();
QString librarySelect(const QString &file);
QString fileSelect(const QString &library, bool indexFile, bool sqlFile);
QString profileSelect();

// Whether a box counts as "*ALL".
bool isAll(const QString &text);

} // namespace ProfileImport
