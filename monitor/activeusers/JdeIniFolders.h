#pragma once

#include <QString>
#include <QStringList>

// The folders of the OneWorld server logs as the JDE.INI member names them: the
// folder of "JobFile=" (standard log, before "/jde.log") and of "DebugFile=" (debug
// log, before "/jdedebug.log").
namespace JdeIniFolders {

// Fills the folders that are still empty from the member's lines, first line first.
void read(const QStringList &lines, QString &logFolder, QString &debugFolder);
// Whether a folder may become the host job's current directory: an absolute path
// without "..", control characters or more than 256 characters.
bool isUsable(const QString &folder);

} // namespace JdeIniFolders
