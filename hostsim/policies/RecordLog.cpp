#include "hostsim/policies/RecordLog.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <sqlite3.h>

RecordLog::RecordLog(HostSession &session)
    : m_session(session)
{
}

bool RecordLog::sessionHoldsDataLibrary() const
{
    sqlite3 *session = m_session.sql().connection().handle();
    return session && sqlite3_txn_state(session, HostNames::dataLibrary.toLatin1().constData()) == SQLITE_TXN_WRITE;
}

bool RecordLog::add(const QString &sql, const QVariantList &values, QString *error)
{
    if (m_waiting.size() >= MaxWaiting) {
        *error = QStringLiteral("%1 records wait for the data library").arg(m_waiting.size());
        return false;
    }
    m_waiting.append({sql, values});
    return write(0, error);
}

void RecordLog::flush()
{
    QString error;
    if (!write(0, &error))
        m_session.jobLog().add({QStringLiteral("CPF9898"), QStringLiteral("Record not written: %1").arg(error)});
}

void RecordLog::finish()
{
    QString error;
    if (!write(FinalWaitMs, &error))
        m_session.jobLog().add({QStringLiteral("CPF9898"), QStringLiteral("Record not written: %1").arg(error)});
}

bool RecordLog::open(SqlError *failure)
{
    return m_connection.handle()
        || m_session.context().storage().openLibrary(&m_connection, HostNames::dataLibrary, failure);
}

// Writes the rows that wait, in order, waiting up to `waitMs` for the data library;
// rows that find it busy (another job writing it, or the session's own transaction)
// wait on, the others are written or, failing, dropped with false and why.
bool RecordLog::write(int waitMs, QString *error)
{
    SqlError failure;
    if (m_waiting.isEmpty() || sessionHoldsDataLibrary())
        return true;
    if (!open(&failure)) {
        *error = failure.text;
        return false;
    }
    m_connection.setBusyTimeout(waitMs);
    while (!m_waiting.isEmpty()) {
        const auto &[sql, values] = m_waiting.constFirst();
        ResultTable ignored;
        if (!m_connection.run(sql, values, &ignored, &failure)) {
            if ((failure.code & 0xff) == SQLITE_BUSY)
                return true;
            m_waiting.removeFirst();
            *error = failure.text;
            return false;
        }
        m_waiting.removeFirst();
    }
    return true;
}
