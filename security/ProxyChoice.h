#pragma once

#include "clientshell/policies/PolicyText.h"

#include <QStringList>

// The proxy profiles a policy may name, as the host accepts them from its writer:
// "*NONE" or an existing user profile that is no group. The security officer
// (QSECOFR, or a profile with both *ALLOBJ and *SECADM) and profiles with *ALLOBJ or
// *SECADM are offered only to the security officer, who alone may name them.
namespace ProxyChoice {

QStringList offered(const QList<PolicyText::ListedProfile> &profiles, const QString &writer);

} // namespace ProxyChoice
