#pragma once

#include <QString>

// What a signed-on user may do through SQL on a session's connection, as a host
// would allow it: tables, views and indexes of the attached libraries and QTEMP,
// every kind of DML and query, built-in and registered functions. Nothing reaches
// past the libraries: no ATTACH or DETACH (the simulator attaches the libraries
// before the policy applies), so no VACUUM INTO either; only the pragmas that
// describe a table; no function that touches files or loads code; no triggers or
// virtual tables. The policy is a table of SQLite's authorizer actions.
class SqlAuthorizer
{
public:
    // SQLite's authorizer callback; `self` is the SqlAuthorizer.
    static int check(void *self, int action, const char *first, const char *second, const char *schema,
                     const char *trigger);

    // Lifts the policy, for the simulator's own work on a session's connection.
    void setTrusted(bool trusted) { m_trusted = trusted; }
    // What the last refusal refused, for the host message ("ATTACH", "PRAGMA DATABASE_LIST").
    QString lastRefused() const { return m_lastRefused; }

private:
    bool allows(int action, const char *first, const char *second);

    bool m_trusted = false;
    QString m_lastRefused;
};
