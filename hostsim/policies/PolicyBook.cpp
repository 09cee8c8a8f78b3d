#include "hostsim/policies/PolicyBook.h"

#include "hostsim/sql/SqliteConnection.h"

bool PolicyBook::reload(SqliteConnection &connection, const QString &profile, QString *error)
{
    const bool all = profile == QLatin1String("*ALL");
    ResultTable rows;
    SqlError failure;
    const SqliteConnection::Trusted trusted(connection);
    if (!connection.run(QStringLiteral("SELECT PROFILE, EXITTYPE, STARTTIME, ENDTIME, DAYOFWEEK, ALWACCESS, "
                                       "PROXYUSER, AUDOP, LOCALPORT FROM YKDATA.YKMONSEC WHERE TEMPLNAME = ' '%1 "
                                       "ORDER BY PROFILE, EXITTYPE, STARTTIME")
                            .arg(all ? QString() : QStringLiteral(" AND PROFILE = ?")),
                        all ? QVariantList() : QVariantList{profile}, &rows, &failure)) {
        *error = failure.text;
        return false;
    }
    QHash<QString, QList<SecurityPolicy>> loaded;
    for (const QVariantList &row : std::as_const(rows.rows)) {
        SecurityPolicy policy{row.at(0).toString().trimmed().toUpper(),
                              row.at(1).toString().trimmed().toUpper(),
                              PolicyPeriod::fromRow(row.at(2), row.at(3), row.at(4)),
                              row.at(5).toInt() != 0,
                              row.at(6).toString().trimmed().toUpper(),
                              row.at(7).toInt() != 0,
                              row.at(8).toInt()};
        // A row whose times do not read is no period the host can enforce.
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

PolicyBook::Verdict PolicyBook::find(const QString &user, const QString &group, const QString &exitType,
                                     const QDateTime &when) const
{
    const std::lock_guard lock(m_mutex);
    return findPolicy(m_byProfile, user, group, exitType, when);
}
