#pragma once

#include <QString>
#include <QStringList>

// A statement the usage collection recorded, made ready to explain: host variables
// become parameter markers and a cursor declaration is cut down to its select.
namespace CollectedStatement {

QString prepare(const QString &statement);
// The script for the external SQL script tool: its header, then each prepared
// statement with ";" and an empty line, lines ended by carriage return, line feed.
QByteArray script(const QStringList &statements);

} // namespace CollectedStatement
