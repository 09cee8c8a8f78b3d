#pragma once

#include <QString>

class HostStorage;
class ProcedureRegistry;

// What a job's SQL runner needs of the host it runs on: the libraries' storage and how
// many were made while the host runs, the statement log, the definition observers and
// the SQL procedures. The server's host context provides it, so the SQL core needs
// nothing of the server.
class SqlHost
{
public:
    virtual ~SqlHost() = default;

    virtual const HostStorage &storage() const = 0;
    virtual int libraryGeneration() const = 0;
    virtual void recordStatement(const QString &statement) = 0;
    // Objects were defined, altered or dropped, and what defined them is committed.
    virtual void definitionsChanged() const = 0;
    virtual const ProcedureRegistry &procedures() const = 0;
};
