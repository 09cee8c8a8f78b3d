#include "hostsim/usage/RepositoryCap.h"

#include "hostsim/sql/SqlResult.h"
#include "hostsim/sql/SqliteConnection.h"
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

// The repository grows by no more pages than the data library's pages in use grow
// while nobody else changes it (the cap is reset then): it is measured again only
// when its last size and that growth reach the cap.
bool RepositoryCap::reached()
{
    ResultTable cap;
    if (!m_db.run(QStringLiteral("SELECT MIN(REPMAXMEG) FROM YKRREPCFG"), {}, &cap, nullptr) || cap.rows.isEmpty()
        || cap.rows.first().value(0).isNull())
        return false;
    const qint64 limit = cap.rows.first().value(0).toLongLong() * megabyte;
    const qint64 used = usedBytes();
    if (m_measured && used >= 0 && m_repositoryBytes + (used - m_usedBytes) < limit)
        return false;
    m_repositoryBytes = repositoryBytes();
    m_usedBytes = used;
    m_measured = m_repositoryBytes >= 0 && used >= 0;
    return m_repositoryBytes >= limit;
}

qint64 RepositoryCap::usedBytes() const
{
    ResultTable pages;
    const bool read = m_db.run(QStringLiteral("SELECT (page_count - freelist_count) * page_size "
                                              "FROM pragma_page_count, pragma_freelist_count, pragma_page_size"),
                               {}, &pages, nullptr)
                      && !pages.rows.isEmpty();
    return read ? pages.rows.first().value(0).toLongLong() : -1;
}

// The repository's tables and indexes all begin with YKR (the cap's own small table too).
qint64 RepositoryCap::repositoryBytes() const
{
    const SqliteConnection::Trusted trusted(m_db);
    ResultTable size;
    const bool measured =
        m_db.run(QStringLiteral("SELECT COALESCE(SUM(pgsize), 0) FROM dbstat WHERE name LIKE 'YKR%'"), {}, &size, nullptr)
        && !size.rows.isEmpty();
    return measured ? size.rows.first().value(0).toLongLong() : -1;
}
