#pragma once

#include <QString>
#include <QStringList>

// The end of a policy save or delete: the statements run as one unit of work on the
// active system, then the host reloads the policies of each changed profile.
namespace PolicyCommit {

// `program` is TAuditOperation::security() or monitor(). False when the unit of work
// was not committed: the user has been shown `failureHead` with the host's reason, and
// the host's policy rows are as they were.
bool run(const QStringList &statements, const QStringList &profiles, const QString &program,
         const QString &failureHead);

// The head of the failure of a save.
QString notSaved();

} // namespace PolicyCommit
