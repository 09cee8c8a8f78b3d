#include "hostsim/policies/PolicyBook.h"

#include "hostsim/sql/SqliteConnection.h"

namespace {

QTime timeOf(const QVariant &value)
{
    return QTime::fromString(value.toString().trimmed(), QStringLiteral("hh:mm:ss"));
}

} // namespace

bool SecurityPolicy::covers(const QDateTime &when) const
{
    if (day.compare(QLatin1String("All"), Qt::CaseInsensitive) != 0
        && day.compare(QLocale::c().dayName(when.date().dayOfWeek()), Qt::CaseInsensitive) != 0)
        return false;
    const QTime now = when.time();
    const bool untilEndOfDay = end == QTime(0, 0);
    return now >= start && (untilEndOfDay || now < end);
}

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
                              timeOf(row.at(2)),
                              timeOf(row.at(3)),
                              row.at(4).toString().trimmed(),
                              row.at(5).toInt() != 0,
                              row.at(6).toString().trimmed().toUpper(),
                              row.at(7).toInt() != 0,
                              row.at(8).toInt()};
        // A row whose times do not read is no period the host can enforce.
        if (policy.start.isValid() && policy.end.isValid())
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
    for (const QString &profile : {user, group, QStringLiteral("*PUBLIC")}) {
        if (profile.isEmpty())
            continue;
        bool hasPolicies = false;
        for (const SecurityPolicy &policy : m_byProfile.value(profile)) {
            if (policy.exitType != exitType)
                continue;
            hasPolicies = true;
            if (policy.covers(when))
                return {true, policy};
        }
        if (hasPolicies)
            return {true, std::nullopt};
    }
    return {};
}
