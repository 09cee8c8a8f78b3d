#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostCommand;
class HostStorage;
class SqlRunner;

// The commands that make and read source files: CRTSRCPF, RTVQMQRY (a query's SQL into
// a source member), OVRDBF and DLTOVR (a job-level override that makes a file name
// read one member: a view of that name in QTEMP, which unqualified names find first)
// and DSPFD TYPE(*MBRLIST) of a source file.
class SourceCommands
{
public:
    SourceCommands(SqlRunner &sql, const HostStorage &storage);

    // DSPFD *MBRLIST only of source files; the other files have one member each.
    bool handles(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    bool createSourceFile(const HostCommand &command, HostMessage *error);
    bool retrieveQuery(const HostCommand &command, HostMessage *error);
    bool overrideFile(const HostCommand &command, HostMessage *error);
    bool deleteOverride(const HostCommand &command, HostMessage *error);
    bool listMembers(const HostCommand &command, HostMessage *error);

    // The schema of an existing source file, or empty with the error set.
    QString sourceFile(const QString &library, const QString &file, HostMessage *error);
    // The simulator's own statement, trusted.
    bool execute(const QString &sql, const QVariantList &bindings, HostMessage *error);
    bool writeAsUser(const QString &sql, const QVariantList &bindings, HostMessage *error);

    SqlRunner &m_sql;
    const HostStorage &m_storage;
};
