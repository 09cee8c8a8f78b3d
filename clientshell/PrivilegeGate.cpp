/*
 * Keeps the server version and the privilege rows, and answers whether a code is allowed.
 */
#include "clientshell/PrivilegeGate.h"

QString PrivilegeGate::firstPrivilegeLevel()
{
    return QStringLiteral("DBA1.0.002");
}

void PrivilegeGate::setServerVersion(const QString &serverVersion)
{
    m_serverVersion = serverVersion;
}

QString PrivilegeGate::serverVersion() const
{
    return m_serverVersion;
}

void PrivilegeGate::setRows(const QList<Row> &rows)
{
    m_rows = rows;
}

void PrivilegeGate::clearRows()
{
    m_rows.clear();
}

bool PrivilegeGate::CheckPriv(const QString &code) const
{
    // Versions compare as text, case-sensitively, not as numbers.
    if (QString::compare(m_serverVersion, firstPrivilegeLevel(), Qt::CaseSensitive) < 0)
        return true;
    for (const Row &row : m_rows) {
        // Codes and answers are trimmed first; only the first matching row counts.
        if (row.privType.trimmed() == code)
            return row.auth.trimmed() != QLatin1String("NO");
    }
    return true;
}
