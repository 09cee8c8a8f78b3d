/*
 * Pulls the standard and debug log folders out of JDE.INI lines, and checks whether a folder can
 * be passed to a cd command.
 */
#include "monitor/activeusers/JdeIniFolders.h"

namespace JdeIniFolders {

namespace {

// The text after `key` up to the "/" before `fileName` (found ignoring case).
QString folderOf(const QString &line, const QString &key, const QString &fileName)
{
    // Only the file name is matched in upper case; `key` has already matched at the line's start
    // with its case. For example, "JobFile=/usr/jde/jde.log" finds the file at 17 and takes mid(8,
    // 8), giving "/usr/jde".
    const qsizetype file = line.toUpper().indexOf(fileName);
    if (file < 0)
        return {};
    // std::max covers a file name right after the key. For example, "JobFile=jde.log" gives file
    // 8, a length of -1 clamped to 0, and so an empty folder.
    return line.mid(key.size(), std::max<qsizetype>(0, file - key.size() - 1));
}

} // namespace

void read(const QStringList &lines, QString &logFolder, QString &debugFolder)
{
    const QString jobFile = QStringLiteral("JobFile=");
    const QString debugFile = QStringLiteral("DebugFile=");
    for (const QString &line : lines) {
        // Stops once both folders are filled. A folder the caller already filled is kept, and only
        // the first matching line of each key counts.
        if (!logFolder.isEmpty() && !debugFolder.isEmpty())
            return;
        if (logFolder.isEmpty() && line.startsWith(jobFile))
            logFolder = folderOf(line, jobFile, QStringLiteral("JDE.LOG"));
        else if (debugFolder.isEmpty() && line.startsWith(debugFile))
            debugFolder = folderOf(line, debugFile, QStringLiteral("JDEDEBUG"));
    }
}

bool isUsable(const QString &folder)
{
    if (!folder.startsWith(u'/') || folder.size() > 256)
        return false;
    for (const QChar c : folder) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    // Splitting on "/" catches ".." only as a whole path part, so a name such as "a..b" passes.
    return !folder.split(u'/').contains(QStringLiteral(".."));
}

} // namespace JdeIniFolders
