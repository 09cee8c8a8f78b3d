/*
 * Wraps a HostClient so a test can sign on, send a YKCMD command without reading its reply, and
 * collect that reply later. start stores the command so reply can pass the same parameters.
 */
#include "tests/monitor/locks/WaitingSession.h"

#include "hostsim/HostSimulator.h"
#include "tests/fixtures/HostFixture.h"

namespace {

QList<CallParm> commandParms(const QString &text)
{
    return {{QStringLiteral("CMD"), Wire::RemoteVChar, 2000, text}};
}

} // namespace

bool WaitingSession::signOn(HostSimulator &host)
{
    if (!m_client.connectTo(host.port()) || !m_client.signOn(HostFixture::user(), HostFixture::password()))
        return false;
    // The job is read from the host's last received call, taken as this session's sign-on.
    m_job = host.calls().last().job;
    return true;
}

bool WaitingSession::start(const QString &command)
{
    m_command = command;
    return m_client.send(QStringLiteral("YKCMD"), commandParms(command));
}

CallReply WaitingSession::reply()
{
    return m_client.receive(QStringLiteral("YKCMD"), commandParms(m_command));
}
