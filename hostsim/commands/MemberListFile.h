#pragma once

#include "hostsim/sql/SqlResult.h"

#include <QString>
#include <QStringList>

class SqliteConnection;

// The output file of DSPFD TYPE(*MBRLIST) OUTPUT(*OUTFILE): replaced, one row for each
// member of LIBRARY/FILE (MLLIB, MLFILE, MLNAME, MLMTXT).
namespace MemberListFile {

bool write(SqliteConnection &job, const QString &schema, const QString &outFile, const QString &library,
           const QString &file, const QStringList &members, SqlError *failure);

} // namespace MemberListFile
