#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TBsComm;

// The end of a policy save or delete: the statements run as one unit of work on the
// editor's connection, then the host reloads, through that connection, the policies
// that changed.
namespace PolicyCommit {

// A policy reload: the profile (or "*ALL") and the update type.
using Refresh = QPair<QString, QString>;

// False when the unit of work was not committed: the user has been shown `failureHead`
// with the host's reason, nothing was reloaded, and the host's rows are as they were.
bool run(TBsComm *connection, const QStringList &statements, const QList<Refresh> &refreshes,
         const QString &failureHead);

// The same, reloading `program`'s policies (TAuditOperation::security() or monitor())
// of each profile.
bool run(TBsComm *connection, const QStringList &statements, const QStringList &profiles, const QString &program,
         const QString &failureHead);

// The head of the failure of a save.
QString notSaved();

} // namespace PolicyCommit
