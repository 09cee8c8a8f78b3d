#pragma once

#include "resources/templates/HostList.h"
#include "resources/templates/PolicyTemplate.h"

#include <QString>

#include <optional>

class TBsComm;

// The host lists the resources program reads on a connection: any select, and the
// navigator's four policy lists (templates by permission, resources with their actions,
// tracking, and the assignments). Host errors have been shown when nothing comes back.
namespace ResourceLists {

std::optional<HostList> select(TBsComm *connection, const QString &sql);
// The records of a host program that takes one character parameter (usage In).
std::optional<HostList> programList(TBsComm *connection, const QString &program, const QString &parameter,
                                    const QString &value, int length);
std::optional<PolicyLists> policyLists(TBsComm *connection);

QString permissionsSelect();
QString resourcesSelect();
QString trackingSelect();

} // namespace ResourceLists
