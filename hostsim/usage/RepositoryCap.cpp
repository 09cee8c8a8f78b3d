#include "hostsim/usage/RepositoryCap.h"

#include "hostsim/SqlResult.h"
#include "hostsim/SqliteConnection.h"
#include "hostsim/usage/UsageStore.h"

namespace {

constexpr int statementsBetweenChecks = 1000;
constexpr qint64 megabyte = 1024 * 1024;

} // namespace

RepositoryCap::RepositoryCap(SqliteConnection &db)
    : m_db(db)
{
}

bool RepositoryCap::allowsMore()
{
    if (m_untilCheck-- > 0)
        return true;
    m_untilCheck = statementsBetweenChecks - 1;
    if (!reached())
        return true;
    HostMessage error;
    UsageStore(m_db).endAll(&error);
    return false;
}

// The repository's tables and indexes all begin with YKR (the cap's own small table too).
bool RepositoryCap::reached() const
{
    const SqliteConnection::Trusted trusted(m_db);
    ResultTable size;
    const bool measured =
        m_db.run(QStringLiteral("SELECT COALESCE(SUM(pgsize), 0), (SELECT MIN(REPMAXMEG) FROM YKRREPCFG) "
                                "FROM dbstat WHERE name LIKE 'YKR%'"),
                 {}, &size, nullptr)
        && !size.rows.isEmpty();
    if (!measured || size.rows.first().value(1).isNull())
        return false;
    return size.rows.first().value(0).toLongLong() >= size.rows.first().value(1).toLongLong() * megabyte;
}
