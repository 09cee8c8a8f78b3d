#pragma once

#include "clientshell/policies/PeriodList.h"
#include "clientshell/policies/PolicySql.h"
#include "security/PolicyRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One interface of the policy editor: a YKEXIT row and what the user chose for it.
struct PolicyInterface
{
    QString exitType;
    bool chosen = false;
    QString port; // the port cell, used with "Except on specified ports"
};

// What the policy editor saves: the chosen profiles (in list order), the periods with
// their settings, the interfaces, and whether the ports of the interfaces count.
struct PolicyDraft
{
    QStringList profiles;
    QList<Period> periods;
    QList<PolicyInterface> interfaces;
    bool specifiedPorts = false;
};

// The statements of a saved policy and what follows them.
using PolicySave = PolicyWrite;

// The SQL of the security policy editor and list. Every value goes into SQL as a
// literal with its quotes doubled; profiles and proxy users must be host names.
namespace PolicyStatements {

// The rows of one profile that the editor retrieves (template assignments excluded).
QString select(const QString &profile);

// The statements of a save; without a value the reason is in `error` and nothing may
// be written.
std::optional<PolicySave> save(const PolicyDraft &draft, QString *error);

// The DELETE of exactly one policy row (a template assignment of the same profile stays).
QString deleteRow(const PolicyRow &row);

// Why a profile or proxy-user text is refused; empty when it is a host name or the
// special value allowed.
QString profileProblem(const QString &profile);
QString proxyProblem(const QString &proxyUser);

// "Due to IBM Telnet exit point limitations, ..."
QString telnetNotice();

} // namespace PolicyStatements
