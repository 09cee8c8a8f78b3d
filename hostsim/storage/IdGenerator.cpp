/*
 * Hands out ids from a one-row counter in the system database; each call runs its own short
 * statement.
 */
#include "hostsim/storage/IdGenerator.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostStorage.h"

IdGenerator::IdGenerator(const HostStorage &storage)
    : m_path(storage.systemDatabasePath())
{
}

QString IdGenerator::schema()
{
    return QStringLiteral("CREATE TABLE IDGEN (LASTID INTEGER NOT NULL); INSERT INTO IDGEN VALUES (1000);");
}

qint64 IdGenerator::next(QString *error) const
{
    SqlError failure;
    ResultTable row;
    // UPDATE with RETURNING raises and reads the counter in one statement. The row starts at 1000,
    // so the first id handed out is 1001.
    if (!SqliteConnection::runOnce(m_path, QStringLiteral("UPDATE IDGEN SET LASTID = LASTID + 1 RETURNING LASTID"), {},
                                   &row, &failure)
        || row.rows.isEmpty()) {
        *error = failure.text.isEmpty() ? QStringLiteral("Id generator is empty.") : failure.text;
        return -1;
    }
    return row.rows.first().first().toLongLong();
}
