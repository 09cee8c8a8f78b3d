#include "hostsim/advisor/CollectedWorkload.h"

#include "hostsim/sql/SqlRow.h"
#include "hostsim/sql/SqliteConnection.h"

namespace {

constexpr double MicrosecondsPerSecond = 1e6;

} // namespace

bool CollectedWorkload::read(SqliteConnection &repository, qint64 profileId, QList<WorkloadStatement> *statements,
                             QString *error)
{
    // The runs are added up per statement before its text is joined: the grouping
    // then sorts counts, not texts.
    QString sql = QStringLiteral("SELECT S.STATEMENT, A.RUNS, A.TETIM FROM (SELECT D.STMTID, COUNT(*) AS RUNS, "
                                 "SUM(D.TETIM) AS TETIM FROM YKRSDETAIL D ");
    QVariantList bindings;
    if (profileId >= 0) {
        sql += QStringLiteral("WHERE D.STMTRUNID IN (SELECT STMTRUNID FROM YKRPRFDX WHERE DBID = ?) ");
        bindings << profileId;
    }
    sql += QStringLiteral("GROUP BY D.STMTID) A JOIN YKRSTMT S ON S.STMTID = A.STMTID ORDER BY A.STMTID");
    SqlError failure;
    // Each row is read where SQLite holds it: the text from its stored UTF-8.
    RowSink sink;
    sink.inPlace = [statements](const SqlRow &row) {
        const QByteArrayView text = row.text(0);
        statements->append({QString::fromUtf8(text), row.integer(1), row.real(2) / MicrosecondsPerSecond});
        return true;
    };
    const bool ok = repository.run(sql, bindings, sink, &failure);
    if (!ok)
        *error = failure.text;
    return ok;
}
