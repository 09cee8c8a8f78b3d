#include "hostsim/audit/AuditBook.h"

#include "hostsim/sql/SqliteConnection.h"

bool AuditBook::reload(SqliteConnection &connection, const QString &profile, QString *error)
{
    const bool all = profile == QLatin1String("*ALL");
    ResultTable rows;
    SqlError failure;
    const SqliteConnection::Trusted trusted(connection);
    if (!connection.run(QStringLiteral("SELECT PROFILE, EXITTYPE, STARTTIME, ENDTIME, DAYOFWEEK, ACGCDE, AUDCNCT, "
                                       "AUDSQL, DEBUG, JOBLOG, OUTQ, LIBQ, AUDOPJL FROM YKDATA.YKMONAUD "
                                       "WHERE TEMPLNAME = ' '%1 ORDER BY PROFILE, EXITTYPE, STARTTIME")
                            .arg(all ? QString() : QStringLiteral(" AND PROFILE = ?")),
                        all ? QVariantList() : QVariantList{profile}, &rows, &failure)) {
        *error = failure.text;
        return false;
    }
    QHash<QString, QList<MonitoringPolicy>> loaded;
    for (const QVariantList &row : std::as_const(rows.rows)) {
        const auto flag = [&row](int column) { return row.at(column).toInt() != 0; };
        const auto text = [&row](int column) { return row.at(column).toString().trimmed(); };
        MonitoringPolicy policy{text(0).toUpper(), text(1).toUpper(),
                                PolicyPeriod::fromRow(row.at(2), row.at(3), row.at(4)),
                                text(5), flag(6), flag(7), flag(8), flag(9), text(10).toUpper(), text(11).toUpper(),
                                flag(12)};
        // A row whose times do not read is no period the host can apply.
        if (policy.period.isValid())
            loaded[policy.profile] << policy;
    }
    const std::lock_guard lock(m_mutex);
    if (all)
        m_byProfile = loaded;
    else
        m_byProfile.insert(profile, loaded.value(profile));
    return true;
}

PolicyVerdict<MonitoringPolicy> AuditBook::find(const QString &user, const QString &group, const QString &exitType,
                                                const QDateTime &when) const
{
    const std::lock_guard lock(m_mutex);
    return findPolicy(m_byProfile, user, group, exitType, when);
}
