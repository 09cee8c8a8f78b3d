#pragma once

#include "clientshell/policies/PolicyCommit.h"

#include <QList>
#include <QString>

#include <optional>

struct PolicyTemplate;
class TBsComm;

// Writes, deletes and unassigns templates on the connection given. Each
// change is one unit of work: it takes effect whole or not at all, and a failure is
// shown with the statement that failed. After a change the host reloads its policies.
class PolicyWriter
{
public:
    using Refresh = PolicyCommit::Refresh;

    // Create (`update` false) first asks the host whether a template of that name
    // exists. Update replaces every template of that name, asking first when the lists
    // hold one of another command (`existingCommands`: the commands they hold it for).
    // True when written.
    static bool write(TBsComm *connection, const PolicyTemplate &policy, bool update,
                      const QStringList &existingCommands);
    // Asks, then deletes the template of that command and its assignments. True when
    // deleted.
    static bool deleteTemplate(TBsComm *connection, const QString &name, const QString &exitType);
    // The assignment of a template to a profile for one command and frame; an
    // assignment whose frame no longer exists is left alone, with a message. True when
    // removed.
    static bool removeAssignment(TBsComm *connection, const QString &profile, const QString &templateName,
                                 const QString &exitType, int timeId, const QList<int> &frameIds);

    // The refreshes after a template was written: resources and security for its
    // permission, all, resources and monitor for its tracking, then all.
    static QList<Refresh> writeRefreshes();

private:
    // Nothing when the host could not be asked (its error has been shown).
    static std::optional<bool> existsOnHost(TBsComm *connection, const QString &name);
};
