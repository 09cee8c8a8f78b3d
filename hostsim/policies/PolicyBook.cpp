#include "hostsim/policies/PolicyBook.h"

bool PolicyBook::reload(SqliteConnection &connection, const QString &profile, QString *error)
{
    const auto fromRow = [](const QVariantList &row) {
        const auto text = [&row](int column) { return row.at(column).toString().trimmed().toUpper(); };
        return SecurityPolicy{text(0), text(1), PolicyPeriod::fromRow(row.at(2), row.at(3), row.at(4)),
                              row.at(5).toInt() != 0, text(6), row.at(7).toInt() != 0, row.at(8).toInt()};
    };
    return m_policies.reload(connection,
                             QStringLiteral("SELECT PROFILE, EXITTYPE, STARTTIME, ENDTIME, DAYOFWEEK, ALWACCESS, "
                                            "PROXYUSER, AUDOP, LOCALPORT FROM YKDATA.YKMONSEC WHERE TEMPLNAME = ' '%1 "
                                            "ORDER BY PROFILE, EXITTYPE, STARTTIME"),
                             fromRow, profile, error);
}

PolicyBook::Verdict PolicyBook::find(const QString &user, const QString &group, const QString &exitType,
                                     const QDateTime &when) const
{
    return m_policies.find(user, group, exitType, when);
}
