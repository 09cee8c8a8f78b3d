/*
 * Injects faults into a HostSession from the shared Armed object: before a program runs, the call
 * may be answered with a server message instead or held up by a sleep, and a reply may be cut
 * short.
 */
#include "tests/hostsim/FaultySession.h"

#include "hostsim/server/SessionCall.h"

#include <chrono>
#include <thread>

FaultySession::FaultySession(std::shared_ptr<HostContext> context, qintptr socket,
                             std::shared_ptr<HostFaults::Armed> faults)
    : HostSession(std::move(context), socket)
    , m_faults(std::move(faults))
{
}

bool FaultySession::runGuarded(const CallRequest &request, const std::shared_ptr<HostProgram> &program,
                               SessionCall &call)
{
    if (const auto message = m_faults->takeMessage()) {
        // The armed text goes out as server message CPF9898 and the program is never run.
        call.sendServerMessage(QStringLiteral("CPF9898"), *message);
        return false;
    }
    if (m_faults->delayMs() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_faults->delayMs()));
    return HostSession::runGuarded(request, program, call);
}

bool FaultySession::sendReply(const QByteArray &reply, bool compress)
{
    if (m_faults->takeDrop()) {
        // Half the reply, rounded down but at least one byte, is written; a 20-byte reply sends 10
        // bytes and the rest is lost.
        writeAll(reply.left(qMax<qsizetype>(1, reply.size() / 2)));
        return false;
    }
    return HostSession::sendReply(reply, compress);
}
