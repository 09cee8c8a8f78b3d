#pragma once

#include "hostsim/HostMessage.h"
#include "hostsim/SqlResult.h"

#include "hostaccess/wire/FieldDescription.h"

#include <QList>
#include <QStringList>

class ProgramCall;

// What several host programs share: reading a text parameter cut to its length
// parameter, and sending rows or a message.
namespace CallHelpers {

// The first present of `textNames`, cut to the length in `lengthName` when that is
// a sensible length.
QString lengthBoundText(const ProgramCall &call, const QStringList &textNames, const QString &lengthName);

void sendMessage(ProgramCall &call, const HostMessage &message);
// The rows of a statement: a record description, then one record per row.
void sendRows(ProgramCall &call, const ResultTable &table);
// Rows of a fixed layout.
void sendRows(ProgramCall &call, const QList<FieldDescription> &fields, const QList<QStringList> &rows);

} // namespace CallHelpers
