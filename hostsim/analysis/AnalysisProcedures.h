#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>
#include <QStringList>

class SqlRunner;

// The product's procedures that the analysis windows call:
// DropZelObjectIfExists(name, type, option) drops an object the analysis generated
// in the data library (names V followed by digits), of type VIEW, TABLE or INDEX,
// when it is there; with 'CASCADE' the views built on it go too. Like DROP, it drops
// only what the caller may drop (its own), and nothing when any of it is not.
namespace AnalysisProcedures {

inline const QString dropRoutine = QStringLiteral("DROPZELOBJECTIFEXISTS");
bool run(SqlRunner &runner, const QStringList &arguments, HostMessage *error);

} // namespace AnalysisProcedures
