/*
 * Turns YKMONSEC rows into SecurityPolicy values and answers lookups from the copy it keeps.
 * reload runs the query for one profile or for all of them, and fromRow converts each row,
 * resolving the proxy once at that moment. find reads the kept copy under ProfilePolicies' lock,
 * so edits to the table take effect only after another reload.
 */
#include "hostsim/policies/PolicyBook.h"

#include "hostsim/policies/ProxyRule.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"

PolicyBook::PolicyBook(const HostContext &host)
    : m_host(host)
{
}

SecurityPolicy PolicyBook::fromRow(const QVariantList &row) const
{
    // Text columns are trimmed and upper-cased so that profile, interface and proxy compare as the
    // host names them: " qsecofr " becomes "QSECOFR".
    const auto text = [&row](int column) { return row.at(column).toString().trimmed().toUpper(); };
    // Columns follow reload's SELECT order, from PROFILE at 0 to LOCALPORT at 8; any non-zero
    // integer flag reads as true.
    SecurityPolicy policy{text(0), text(1), PolicyPeriod::fromRow(row.at(2), row.at(3), row.at(4)),
                          row.at(5).toInt() != 0, text(6), row.at(7).toInt() != 0, row.at(8).toInt()};
    // Without a proxy, the three proxy fields stay false and no lookups are made.
    if (!policy.hasProxy())
        return policy;
    const ProxyRule::Proxy proxy = ProxyRule::of(m_host, policy.proxyUser);
    policy.proxyExists = proxy.exists;
    policy.proxyIsGroup = proxy.isGroup;
    QString writer;
    // The writer is found by the row's ROWID in column 9. The flag is true only when the writer is
    // found, is not empty and is a security officer at reload time.
    policy.proxyNamedByOfficer = m_host.authority().rowWriter(HostNames::dataLibrary, QStringLiteral("YKMONSEC"),
                                                              row.at(9).toLongLong(), &writer)
        && !writer.isEmpty() && m_host.authority().isSecurityOfficer(writer);
    return policy;
}

bool PolicyBook::reload(SqliteConnection &connection, const QString &profile, QString *error)
{
    // TEMPLNAME = ' ' keeps only rows that are not template assignments; ProfilePolicies fills %1
    // with the PROFILE condition, or with nothing for *ALL.
    return m_policies.reload(connection,
                             QStringLiteral("SELECT PROFILE, EXITTYPE, STARTTIME, ENDTIME, DAYOFWEEK, ALWACCESS, "
                                            "PROXYUSER, AUDOP, LOCALPORT, ROWID FROM YKDATA.YKMONSEC "
                                            "WHERE TEMPLNAME = ' '%1 ORDER BY PROFILE, EXITTYPE, STARTTIME"),
                             [this](const QVariantList &row) { return fromRow(row); }, profile, error);
}

PolicyBook::Verdict PolicyBook::find(const QString &user, const QString &group, const QString &exitType,
                                     const QDateTime &when) const
{
    return m_policies.find(user, group, exitType, when);
}
