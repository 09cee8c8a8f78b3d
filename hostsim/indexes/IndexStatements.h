#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>
#include <QStringList>

class HostContext;
class SqlRunner;

// The SQL of the host's index work (YKCRTIDX, RUNSQLSTM), run in the job's own SQL:
// beyond what the statement does in SQLite, COMMENT ON INDEX gives the index its
// text in the catalogue.
class IndexStatements
{
public:
    IndexStatements(HostContext &context, SqlRunner &sql);

    bool run(const QString &statement, HostMessage *error);

    // The statements of a script, comments left out.
    static QStringList split(const QString &script);

private:
    void commentIndex(const QString &statement);

    HostContext &m_context;
    SqlRunner &m_sql;
};
