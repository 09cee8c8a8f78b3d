#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class HostSimulator;

// A host that fails on purpose, for tests of how clients take it: installed on a
// simulator before it starts, it has every session it serves answer, wait or cut as
// armed here. The faults are armed for the next call or reply of any session.
class HostFaults
{
public:
    explicit HostFaults(HostSimulator &host);

    // The next call is answered with this server message and the end-of-call reply;
    // its program does not run.
    void injectServerMessage(const QString &text);
    // Every call waits this long before its program runs (0: no delay).
    void setDelay(int milliseconds);
    // The next reply is cut: part of its first message is sent, then the connection is closed.
    void dropConnectionMidReply();

    // What is armed, shared with the sessions.
    class Armed
    {
    public:
        std::optional<QString> takeMessage();
        bool takeDrop() { return m_drop.exchange(false); }
        int delayMs() const { return m_delayMs; }

    private:
        friend class HostFaults;
        std::mutex m_mutex;
        std::optional<QString> m_message;
        std::atomic<int> m_delayMs{0};
        std::atomic<bool> m_drop{false};
    };

private:
    std::shared_ptr<Armed> m_armed = std::make_shared<Armed>();
};
