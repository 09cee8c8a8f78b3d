#include "hostsim/advisor/CollectedWorkload.h"

#include "hostsim/sql/SqlRow.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QHash>

namespace {

constexpr double MicrosecondsPerSecond = 1e6;

struct Runs
{
    qint64 count = 0;
    double microseconds = 0;
};

} // namespace

// The runs are added up per statement here, and the texts then read in the order of
// their ids: SQLite grouping them would sort every run first, in memory it asks the
// system for afresh on a first analysis. Both reads are one snapshot.
bool CollectedWorkload::read(SqliteConnection &repository, qint64 profileId, QList<WorkloadStatement> *statements,
                             QString *error)
{
    QString runsSql = QStringLiteral("SELECT D.STMTID, D.TETIM FROM YKRSDETAIL D");
    QVariantList bindings;
    if (profileId >= 0) {
        // The profile's runs listed once, then each reached by its key: no look-up per run
        // of the other profiles, and the runs still come in the order of their ids.
        runsSql += QStringLiteral(" WHERE D.STMTRUNID IN (SELECT X.STMTRUNID FROM YKRPRFDX X WHERE X.DBID = ?)");
        bindings << profileId;
    }
    QHash<qint64, Runs> runs;
    RowSink addRun;
    addRun.inPlace = [&runs](const SqlRow &row) {
        Runs &statement = runs[row.integer(0)];
        ++statement.count;
        statement.microseconds += row.real(1);
        return true;
    };
    // Each text is read where SQLite holds it, from its stored UTF-8, and only when it ran.
    RowSink addText;
    addText.inPlace = [&runs, statements](const SqlRow &row) {
        const auto statement = runs.constFind(row.integer(0));
        if (statement != runs.cend())
            statements->append({QString::fromUtf8(row.text(1)), statement->count,
                                statement->microseconds / MicrosecondsPerSecond});
        return true;
    };
    SqlError failure;
    bool ok = repository.execute(QStringLiteral("SAVEPOINT workload"), &failure)
              && repository.run(runsSql, bindings, addRun, &failure);
    if (ok && !runs.isEmpty()) {
        statements->reserve(statements->size() + runs.size());
        ok = repository.run(QStringLiteral("SELECT STMTID, STATEMENT FROM YKRSTMT ORDER BY STMTID"), {}, addText, &failure);
    }
    repository.execute(QStringLiteral("RELEASE workload"));
    if (!ok)
        *error = failure.text;
    return ok;
}
