#pragma once

#include <QTcpServer>

#include <functional>

// The listening socket; hands every accepted connection's descriptor on, unopened.
class SessionListener : public QTcpServer
{
    Q_OBJECT
public:
    using Handler = std::function<void(qintptr socket)>;
    explicit SessionListener(Handler handler) : m_handler(std::move(handler)) {}

protected:
    void incomingConnection(qintptr socket) override { m_handler(socket); }

private:
    Handler m_handler;
};
