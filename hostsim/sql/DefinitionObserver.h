#pragma once

#include "hostsim/sql/SqlAuthorizer.h"

#include <QList>

class HostStorage;
class SqliteConnection;

// What definitions touched: each library object made, dropped or altered (a renamed
// one under both names). No objects: anything may have changed. The connection that
// made them, when it can be used: its transaction has ended and its schema is current.
struct DefinedObjects
{
    QList<SqlAuthorizer::Object> objects;
    SqliteConnection *connection = nullptr;
};

// Told when objects were defined, altered or dropped: after such a statement of a job
// once its transaction has ended (so that what it sees is committed), and after the
// simulator's own definitions.
class DefinitionObserver
{
public:
    virtual ~DefinitionObserver() = default;
    virtual void definitionsChanged(const HostStorage &storage, const DefinedObjects &defined) = 0;
};
