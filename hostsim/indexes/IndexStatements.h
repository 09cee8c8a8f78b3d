#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>
#include <QStringList>

#include <optional>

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
    // A COMMENT ON INDEX: the index named and its text as the catalogue keeps it.
    struct Comment
    {
        QString library;
        QString index;
        QString text;
    };
    static std::optional<Comment> commentOf(const QString &statement);
    bool mayDescribe(const Comment &comment, HostMessage *error) const;

    HostContext &m_context;
    SqlRunner &m_sql;
};
