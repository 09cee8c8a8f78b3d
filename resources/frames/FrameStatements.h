#pragma once

#include "resources/frames/TimeFrame.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct HostList;
class TimeFrameList;

// The SQL of the named time frames: reading YKTIME, rewriting it from the editor's
// list, and removing the assignments whose frame is gone.
namespace FrameStatements {

QString select();        // in the host's order
QString selectByStart(); // by TIMESTART

// The frames of the rows of YKTIME; a row whose times cannot be read, or whose id is not
// above 0, is left out, named in `problems` and its id kept in `unread`.
QList<TimeFrame> fromRows(const HostList &rows, QStringList *problems, QList<int> *unread = nullptr);

// The statements that write the list: the assignments and rows of the frames deleted
// since it was read, YKTIME rewritten in the data library but for the rows the list
// could not read, and the assignments of frames no longer there. Nothing with the
// reason in `error` when a name or the data library is refused.
std::optional<QStringList> apply(const TimeFrameList &list, const QString &dataLibrary, QString *error);

// The assignments of templates to frames that no longer exist; the rows of the security
// and monitor programs (TIMEID 0) stay.
QStringList orphans(const QString &dataLibrary);

} // namespace FrameStatements
