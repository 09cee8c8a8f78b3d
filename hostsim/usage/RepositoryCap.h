#pragma once

class SqliteConnection;

// The repository's size cap, YKRREPCFG's REPMAXMEG megabytes: once the collected
// data occupies that much, every active collection ends. Measuring reads every page
// of the repository, so it is done for the first statement after the profiles were
// read and then every so many statements.
class RepositoryCap
{
public:
    explicit RepositoryCap(SqliteConnection &db);

    // Measure at the next statement.
    void reset() { m_untilCheck = 0; }
    // False when the cap is reached; the collections have then been ended.
    bool allowsMore();

private:
    bool reached() const;

    SqliteConnection &m_db;
    int m_untilCheck = 0;
};
