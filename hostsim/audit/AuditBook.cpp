/*
 * Loads the monitoring policy rows of YKMONAUD into a ProfilePolicies table. find() then answers,
 * from what the last reload read, which policy covers a user or group for an exit type at a time.
 */
#include "hostsim/audit/AuditBook.h"

bool AuditBook::reload(SqliteConnection &connection, const QString &profile, QString *error)
{
    // Maps one row by column position, so the indices must follow the SELECT's column order. Text
    // is trimmed; profile, exit type and queue names are upper-cased, while the accounting code
    // keeps its case. Any nonzero integer counts as true.
    const auto fromRow = [](const QVariantList &row) {
        const auto flag = [&row](int column) { return row.at(column).toInt() != 0; };
        const auto text = [&row](int column) { return row.at(column).toString().trimmed(); };
        return MonitoringPolicy{text(0).toUpper(), text(1).toUpper(),
                                PolicyPeriod::fromRow(row.at(2), row.at(3), row.at(4)),
                                text(5), flag(6), flag(7), flag(8), flag(9), text(10).toUpper(), text(11).toUpper(),
                                flag(12)};
    };
    return m_policies.reload(connection,
                             QStringLiteral("SELECT PROFILE, EXITTYPE, STARTTIME, ENDTIME, DAYOFWEEK, ACGCDE, AUDCNCT, "
                                            "AUDSQL, DEBUG, JOBLOG, OUTQ, LIBQ, AUDOPJL FROM YKDATA.YKMONAUD "
                                            "WHERE TEMPLNAME = ' '%1 ORDER BY PROFILE, EXITTYPE, STARTTIME"),
                             fromRow, profile, error);
}

PolicyVerdict<MonitoringPolicy> AuditBook::find(const QString &user, const QString &group, const QString &exitType,
                                                const QDateTime &when) const
{
    return m_policies.find(user, group, exitType, when);
}
