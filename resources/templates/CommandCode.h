#pragma once

#include <QString>
#include <QStringList>

// The commands and interfaces a resource policy is for: the code the host tables keep
// (EXITTYPE) and the name the program shows. The five are always taken in this order.
namespace CommandCode {

const QStringList &codes(); // RUNQRY, OPNQRYF, IBMCA, STRSQL, RUNSQLSTM

// "Run Query (RUNQRY)" for "RUNQRY", ...; "Reports" for "Reports"; empty for any other.
QString displayName(const QString &code);

// Only Run Query and Open Query File are governed by estimated-time thresholds.
bool hasResourceControls(const QString &code);

} // namespace CommandCode
