#pragma once

#include <QList>
#include <QString>

// The privilege gate of the database tools: whether the signed-on user may use one
// operation, from the host's server level and the user's privilege rows (YKPRIVUSR,
// loaded at sign-on). It shows nothing; each caller shows its own refusal.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class PrivilegeGate
{
public:
    struct Row
    {
        QString privType; // the privilege code
        QString auth;     // "YES" or "NO"
    };

    // Hosts below this server level know no privileges: the gate grants everything.
    static QString firstPrivilegeLevel(); // "DBA1.0.002"

    void setServerVersion(const QString &serverVersion);
    QString serverVersion() const;
    // The rows in the order the host returned them.
    void setRows(const QList<Row> &rows);
    void clearRows();

    // Yes below the first privilege level, when no row names the code, or when the
    // first row that names it has AUTH other than "NO".
    bool CheckPriv(const QString &code) const;

private:
    QString m_serverVersion;
    QList<Row> m_rows;
};
