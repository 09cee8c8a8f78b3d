#pragma once

#include <QtGlobal>

class SqliteConnection;

// The repository's size cap, YKRREPCFG's REPMAXMEG megabytes: once the collected
// data occupies that much, every active collection ends. Measuring reads every page
// of the repository, so it is looked at for the first statement after a reset and
// then every so many statements, and measured only when it may have reached the cap.
class RepositoryCap
{
public:
    explicit RepositoryCap(SqliteConnection &db);

    // Measure at the next statement.
    void reset()
    {
        m_untilCheck = 0;
        m_measured = false;
    }
    // False when the cap is reached; the collections have then been ended.
    bool allowsMore();

private:
    bool reached();
    // The data library's pages in use, and those of the repository; -1 when unknown.
    qint64 usedBytes() const;
    qint64 repositoryBytes() const;

    SqliteConnection &m_db;
    int m_untilCheck = 0;
    bool m_measured = false;
    qint64 m_repositoryBytes = 0; // when last measured
    qint64 m_usedBytes = 0;       // then
};
