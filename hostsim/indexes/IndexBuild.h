#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>
#include <QStringList>

class HostContext;
class SqlRunner;

// The product program YKCRTIDX, called as a command. With PARM('<build id>' *YES|*NO)
// it creates the indexes registered in YKIXMIDX under the build (dropping existing
// ones first with *YES), gives each its text and sets its status (CREATED or FAILED)
// with a creation log in YKIXMLOG; with PARM(<statement id> <schedule id>) it runs the
// CREATE statement kept in YKSQL. It fails when an index could not be created, and
// runs nothing when a row it would run was written by another user than the job's.
class IndexBuild
{
public:
    IndexBuild(HostContext &context, SqlRunner &sql);

    bool run(const QStringList &parameters, HostMessage *error);

private:
    struct Registered
    {
        QString name;
        QString library;
        QString description;
        QString statement;
    };

    bool buildRegistered(qint64 buildId, bool dropFirst, HostMessage *error);
    bool buildStatement(qint64 statementId, HostMessage *error);
    bool read(const QString &sql, const QVariantList &bindings, QList<QVariantList> *rows, HostMessage *error);
    bool write(const QString &sql, const QVariantList &bindings, HostMessage *error);
    bool writtenByJobUser(const QString &table, qint64 row, HostMessage *error) const;
    bool createOne(const Registered &index, bool dropFirst, QStringList *log, HostMessage *error);

    HostContext &m_context;
    SqlRunner &m_sql;
};
