#pragma once

#include "hostsim/sql/SqliteConnection.h"

#include <QList>
#include <QString>
#include <QVariantList>

class HostSession;

// The rows the host's exit programs record of one session in the data library
// (connections, audited operations): written on a connection of their own with the
// simulator's fixed statements, never inside the session's transaction, so that no
// rollback of the session's takes a row back. A request never waits for its rows: while
// another job, or the session's own open transaction, holds the data library's write
// lock, they wait (at most MaxWaiting) and go at a later request or the session's end.
class RecordLog
{
public:
    static constexpr int MaxWaiting = 1000;
    // How long the session's end waits for the data library to write what waits.
    static constexpr int FinalWaitMs = 10000;

    explicit RecordLog(HostSession &session);

    // Writes one row now, or later; false with why it cannot be written at all.
    bool add(const QString &sql, const QVariantList &values, QString *error);
    // Writes the rows that wait, if the data library is free now; a failure goes to the job log.
    void flush();
    // At the session's end, once its SQL is closed: writes them, waiting for the data library.
    void finish();

private:
    bool sessionHoldsDataLibrary() const;
    bool open(SqlError *failure);
    bool write(int waitMs, QString *error);

    HostSession &m_session;
    SqliteConnection m_connection; // opened at the first row
    QList<std::pair<QString, QVariantList>> m_waiting;
};
