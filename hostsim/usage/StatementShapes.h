#pragma once

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/usage/StatementShape.h"

#include <QStringList>

class HostStorage;

// The shapes of the statements the sessions hand to the repository writer, worked out
// on the writer's thread on a connection of its own to every library, so that no
// statement waits for the analysis of its own shape. The libraries are seen as they
// are when the writer gets to a statement: an object dropped since the statement ran
// is not found, one made since is. From the first statement read after finish() to
// the next finish(), the libraries are seen as one snapshot.
class StatementShapes
{
public:
    explicit StatementShapes(const HostStorage &storage);

    // False when the statement cannot be compiled here (see StatementAnalyzer::shapeOf),
    // or when the job's own compilation `named` one of the job's QTEMP files: a name
    // it resolved to one would resolve here to a library's file of that name.
    bool read(const QString &original, const QString &sqlite, const QStringList &named, StatementShape *shape);
    // Ends the snapshot: the writer calls it after each batch, so that its connection
    // holds back no checkpoint and sees the next batch's libraries as they are then.
    void finish();

private:
    // Opens the connection when it is not open; it stays closed when the libraries
    // cannot be opened.
    void open();
    // Opens the snapshot when none is open; without it each statement's libraries are
    // looked at anew.
    void beginSnapshot();
    // Attaches the libraries made since the connection opened; false when there are none.
    bool attachNewLibraries();

    const HostStorage &m_storage;
    SqliteConnection m_db;
    StatementAnalyzer m_analyzer;
    QStringList m_libraries;
};
