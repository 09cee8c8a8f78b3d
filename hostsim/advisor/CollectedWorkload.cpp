#include "hostsim/advisor/CollectedWorkload.h"

#include "hostsim/sql/SqliteConnection.h"

namespace {

constexpr double MicrosecondsPerSecond = 1e6;

} // namespace

bool CollectedWorkload::read(SqliteConnection &repository, qint64 profileId, QList<WorkloadStatement> *statements,
                             QString *error)
{
    QString sql = QStringLiteral("SELECT S.STATEMENT, COUNT(*), SUM(D.TETIM) FROM YKRSDETAIL D "
                                 "JOIN YKRSTMT S ON S.STMTID = D.STMTID ");
    QVariantList bindings;
    if (profileId >= 0) {
        sql += QStringLiteral("WHERE D.STMTRUNID IN (SELECT STMTRUNID FROM YKRPRFDX WHERE DBID = ?) ");
        bindings << profileId;
    }
    sql += QStringLiteral("GROUP BY D.STMTID ORDER BY D.STMTID");
    SqlError failure;
    const bool ok = repository.run(sql, bindings,
                                   RowSink{{}, [statements](const QVariantList &row) {
                                               statements->append({row.value(0).toString(), row.value(1).toLongLong(),
                                                                   row.value(2).toDouble() / MicrosecondsPerSecond});
                                               return true;
                                           }},
                                   &failure);
    if (!ok)
        *error = failure.text;
    return ok;
}
