/*
 * Keeps the log folders read from the JDE.INI member and remembers which folder the host job last
 * changed to.
 */
#include "monitor/activeusers/JdeServerLogs.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/SqlText.h"
#include "monitor/activeusers/JdeIniFolders.h"
#include "monitor/common/JdeIniReader.h"

JdeServerLogs::JdeServerLogs(TBsComm *connection, MonitorState &state)
    : m_connection(connection), m_state(state)
{
}

QString JdeServerLogs::kept(bool debug)
{
    // The edited flag is cleared here, so only the first kept() call after an edit forgets the
    // folders.
    if (m_state.JdeIniEdited) {
        m_logFolder.clear();
        m_debugFolder.clear();
        m_state.JdeIniEdited = false;
    }
    return folder(debug);
}

bool JdeServerLogs::read(const MonitorState::JdeIniLocation &location)
{
    const QStringList lines = JdeIniReader::read(m_connection, m_state, location);
    if (lines.isEmpty())
        return false;
    JdeIniFolders::read(lines, m_logFolder, m_debugFolder);
    // A fresh reading may change the folders, so no directory counts as entered until enter()
    // succeeds again.
    m_entered.clear();
    return true;
}

bool JdeServerLogs::enter(const QString &folder)
{
    // The root is entered before the quoted folder. A failure clears m_entered, so entered() is
    // then false for every folder.
    const bool entered =
        HostQuery::command(m_connection, {QStringLiteral("cd '/'"), QStringLiteral("cd ") + SqlText::quoted(folder)});
    m_entered = entered ? folder : QString();
    return entered;
}

QString JdeServerLogs::fileName(bool debug, const QString &jobNumber)
{
    // For example, debug with job 123456 gives "jdedebug_123456.log".
    return QStringLiteral("jde") + (debug ? QStringLiteral("debug") : QString()) + u'_' + jobNumber
           + QStringLiteral(".log");
}
