#pragma once

#include "hostsim/sql/ObjectAccess.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>

// What a signed-on user may do through SQL on a session's connection, as a host
// would allow it: tables, views and indexes of the attached libraries and QTEMP,
// every kind of DML and query, built-in and registered functions. Nothing reaches
// past the libraries: no ATTACH or DETACH (the simulator attaches the libraries
// before the policy applies), so no VACUUM INTO either; only the pragmas that
// describe a table; no function that touches files or loads code; no triggers or
// virtual tables. The policy is a table of SQLite's authorizer actions. Within it,
// each library object a statement reads, changes, creates or drops is put to the
// user's ObjectAccess, when the connection has one.
class SqlAuthorizer
{
public:
    struct Object
    {
        QString library;
        QString object;
    };

    explicit SqlAuthorizer(const ObjectAccess *objects = nullptr)
        : m_objects(objects)
    {
    }

    // SQLite's authorizer callback; `self` is the SqlAuthorizer.
    static int check(void *self, int action, const char *first, const char *second, const char *schema,
                     const char *trigger);

    // A statement is about to be compiled: what was allowed for the last one is asked again.
    void startStatement()
    {
        m_readSchema.clear();
        m_readObject.clear();
        m_statementStart = {m_created.size(), m_dropped.size(), m_altered.size()};
    }
    // The statement just compiled defines nothing (it only explains, or it did not
    // compile): what was noted of it is forgotten, so that no later statement's
    // definitions take it along.
    void forgetStatement()
    {
        m_created.resize(m_statementStart[0]);
        m_dropped.resize(m_statementStart[1]);
        m_altered.resize(m_statementStart[2]);
    }
    // Definitions are noted only while a statement is compiled for its run: SQLite
    // compiling it again on its own, once the schema changed, makes it no other.
    void setCompiling(bool compiling) { m_compiling = compiling; }
    // The statement last compiled makes none of the objects `exists` finds: a definition
    // that finds its object there (IF NOT EXISTS) makes nothing, and takes it from no one.
    void forgetExisting(const std::function<bool(const Object &)> &exists)
    {
        m_created.erase(std::remove_if(m_created.begin() + m_statementStart[0], m_created.end(), exists),
                        m_created.end());
    }
    // Lifts the policy, for the simulator's own work on a session's connection.
    void setTrusted(bool trusted) { m_trusted = trusted; }
    bool isTrusted() const { return m_trusted; }
    // What the last refusal refused, as SQLite's error text: "not authorized: ATTACH",
    // "not authorized to object: LIB.FILE".
    QString lastRefused() const { return m_lastRefused; }
    // The library objects that statements compiled since the last call create and
    // drop (kept once they are committed); QTEMP's are not among them.
    // What the statements since the last call made, dropped and altered (in place or
    // renamed), as they were allowed.
    void takeDefinitions(QList<Object> *created, QList<Object> *dropped, QList<Object> *altered);

private:
    bool allows(int action, const char *first, const char *second);
    bool allowsObjects(int action, const char *first, const char *second, const char *schema);
    bool objectAllowed(ObjectOperation operation, const QString &library, const char *object);
    bool noted(ObjectOperation operation, const QString &library, const char *object, QList<Object> *objects);

    const ObjectAccess *m_objects;
    bool m_trusted = false;
    bool m_compiling = false;
    // The library object the statement being compiled was last allowed to read: SQLite
    // asks once for every column it reads.
    QByteArray m_readSchema;
    QByteArray m_readObject;
    QString m_lastRefused;
    QList<Object> m_created;
    QList<Object> m_dropped;
    QList<Object> m_altered;
    std::array<qsizetype, 3> m_statementStart{}; // created, dropped, altered before the statement
};
