#pragma once

#include <QString>

#include <functional>

struct pg_conn;

// A private PostgreSQL cluster for a comparison: made in a folder of its own, served on
// a free loopback port, stopped and removed with this object. Unavailable (with the
// reason in whyNot()) when the server's programs or the client library are missing.
class PostgresCluster
{
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    bool isRunning() const { return m_running; }
    const QString &whyNot() const { return m_whyNot; }

    // Creates `table` from `createSql` and copies in `rows` lines of tab-separated
    // text that `line(i)` gives.
    bool load(const char *createSql, const char *table, int rows,
              const std::function<QByteArray(int)> &line);
    // Runs `select` with PQexec on a connection kept open and reads every value;
    // the text bytes read, -1 on failure.
    qint64 fetch(const char *select);

private:
    bool start();
    bool run(const QString &program, const QStringList &arguments);
    pg_conn *connect() const;

    QString m_bin;
    QString m_dir;
    quint16 m_port = 0;
    pg_conn *m_connection = nullptr;
    char m_touched = 0; // every value is read, not only its length
    bool m_running = false;
    QString m_whyNot;
};
