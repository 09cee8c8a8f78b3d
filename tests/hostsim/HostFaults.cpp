/*
 * Arms faults for every session a simulator serves: the constructor installs a FaultySession
 * factory sharing one Armed, and the setters write that state.
 */
#include "tests/hostsim/HostFaults.h"

#include "tests/hostsim/FaultySession.h"

#include "hostsim/HostSimulator.h"

HostFaults::HostFaults(HostSimulator &host)
{
    // The capture holds its own copy of the shared pointer.
    host.setSessionFactory([armed = m_armed](std::shared_ptr<HostContext> context, qintptr socket) {
        return std::make_unique<FaultySession>(std::move(context), socket, armed);
    });
}

void HostFaults::injectServerMessage(const QString &text)
{
    const std::lock_guard lock(m_armed->m_mutex);
    m_armed->m_message = text;
}

void HostFaults::setDelay(int milliseconds)
{
    m_armed->m_delayMs = milliseconds;
}

void HostFaults::dropConnectionMidReply()
{
    m_armed->m_drop = true;
}

std::optional<QString> HostFaults::Armed::takeMessage()
{
    // Reads and clears under the lock.
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_message, std::nullopt);
}
