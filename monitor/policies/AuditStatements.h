#pragma once

#include "clientshell/policies/PeriodList.h"
#include "clientshell/policies/PolicySql.h"
#include "monitor/policies/AuditRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the monitoring policy editor saves: the chosen profiles (in list order), the
// periods with their settings and the chosen interfaces' EXITTYPEs (in list order).
struct AuditDraft
{
    QStringList profiles;
    QList<Period> periods;
    QStringList exitTypes;
};

// The statements of a save and what follows them.
using AuditSave = PolicyWrite;

// The SQL of the monitoring policy editor and list. Every text goes into SQL through
// the literal helper; profiles, output queues and their libraries must be host names.
// Template assignments of the resources program (a TEMPLNAME) are never touched.
namespace AuditStatements {

// The policy rows of one profile, by EXITTYPE.
QString select(const QString &profile);
// Without a value the reason is in `error` and nothing may be written.
std::optional<AuditSave> save(const AuditDraft &draft, QString *error);
// The DELETE of exactly this policy row.
QString deleteRow(const AuditRow &row);

// Why a period's settings cannot be saved; empty when they can.
QString settingsProblem(const Period &period);

} // namespace AuditStatements
