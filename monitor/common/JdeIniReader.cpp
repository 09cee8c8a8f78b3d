/*
 * Reads a source member's lines through the QTEMP/INIFILE alias. The names are trimmed and
 * checked, and a drop is queued only when the state records an earlier alias.
 */
#include "monitor/common/JdeIniReader.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/TBsResults.h"

QStringList JdeIniReader::read(TBsComm *connection, MonitorState &state, const MonitorState::JdeIniLocation &location)
{
    const QString library = location.library.trimmed();
    const QString file = location.file.trimmed();
    if (!ObjectName::isValid(library) || !ObjectName::isValid(file))
        return {};
    QStringList alias;
    if (state.JdeAliasCreated)
        alias << QStringLiteral("DROP ALIAS QTEMP/INIFILE");
    // Set before the statements run, so even a failed create is followed by a drop on the next
    // read.
    state.JdeAliasCreated = true;
    alias << QStringLiteral("CREATE ALIAS QTEMP/INIFILE FOR ") + library + u'/' + file + QStringLiteral(" (JDE)");
    HostQuery::executeQuietly(connection, alias);
    const std::unique_ptr<TBsResults> rows
        = HostQuery::select(connection, QStringLiteral("SELECT SRCDTA FROM QTEMP/INIFILE"));
    QStringList lines;
    for (int row = 0; row < rows->rowCount(); ++row)
        lines << rows->GetValue(QStringLiteral("SRCDTA"), row);
    return lines;
}
