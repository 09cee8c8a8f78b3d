/*
 * Builds the level exchange's parameter list from the object's own members and turns the values
 * that come back into a Reply. The addresses of those members are handed to the descriptor, which
 * is why copying is deleted and the object must stay in place until reply() has been read.
 */
#include "clientshell/LevelExchange.h"

#include "hostaccess/TBsComm.h"
#include "hostaccess/wire/WireConstants.h"

LevelExchange::LevelExchange(const QString &clientLevel, const QString &userId)
    : m_pcLevel(clientLevel), m_privProf(userId)
{
    // Character fields are 11 wide except the patch level (4) and the patch date (10); RETURNCODE
    // is a 4-byte integer.
    m_parms.DefineParm(QStringLiteral("PCLEVEL"), &m_pcLevel, Wire::RemoteChar, 11, Wire::UsageIn);
    m_parms.DefineParm(QStringLiteral("AS400LEVEL"), &m_as400Level,
                       Wire::RemoteChar, 11, Wire::UsageOut);
    m_parms.DefineParm(QStringLiteral("SERVERLEVEL"), &m_serverLevel,
                       Wire::RemoteChar, 11, Wire::UsageOut);
    m_parms.DefineParm(QStringLiteral("RETURNCODE"), &m_returnCode,
                       Wire::RemoteLong, 4, Wire::UsageOut);
    m_parms.DefineParm(QStringLiteral("PRIVPROF"), &m_privProf, Wire::RemoteChar, 11, Wire::UsageOut);
    m_parms.DefineParm(QStringLiteral("PROGRAMLIBRARY"), &m_programLibrary,
                       Wire::RemoteChar, 11, Wire::UsageOut);
    m_parms.DefineParm(QStringLiteral("DATALIBRARY"), &m_dataLibrary,
                       Wire::RemoteChar, 11, Wire::UsageOut);
    m_parms.DefineParm(QStringLiteral("CUMEPATCHLEVEL"), &m_patchLevel,
                       Wire::RemoteChar, 4, Wire::UsageOut);
    m_parms.DefineParm(QStringLiteral("CUMEPATCHDATE"), &m_patchDate,
                       Wire::RemoteChar, 10, Wire::UsageOut);
}

LevelExchange::Reply LevelExchange::reply(const TBsComm &connection, bool callFailed, bool failureShown) const
{
    Reply reply;
    // Every character field is trimmed of surrounding whitespace before it is handed out, because
    // the fields are of fixed width.
    reply.levels = {m_as400Level.trimmed(),  m_serverLevel.trimmed(), m_programLibrary.trimmed(),
                    m_dataLibrary.trimmed(), m_patchLevel.trimmed(),  m_patchDate.trimmed()};
    reply.privProf = m_privProf.trimmed();
    reply.returnCode = m_returnCode;
    // Only the call's own status tells: a host may fill the levels and still fail.
    reply.answered = connection.Connected() && !callFailed;
    // A failureShown flag passed for a call that was answered is dropped, so it only marks failed
    // calls.
    reply.failureShown = !reply.answered && failureShown;
    return reply;
}
