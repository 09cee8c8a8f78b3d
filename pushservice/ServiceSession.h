#pragma once

#include "pushservice/PushWorker.h"

#include <QString>

#include <functional>
#include <memory>

class EventLog;
class TBsComm;

// The service's side of the hidden main window: it owns the host connection and signs
// on without a user, with the last system and user of the configuration and the
// password from the service's password file, then exchanges levels with the host.
// Every failure becomes an error event; nothing here shows a box or a dialog.
// Runs on the worker's thread.
class ServiceSession : public PushWorker::Connector
{
public:
    static QString clientLevel() { return QStringLiteral("DBA4.0.001"); }

    // `passwordFile` holds the password of the configured user.
    ServiceSession(EventLog &events, QString passwordFile);
    ~ServiceSession() override;

    int pushInterval() override;
    bool connect() override;
    QString systemName() const override { return m_systemName; }
    void reset() override;

    // The signed-on connection, or none.
    TBsComm *connection() const { return m_connection.get(); }
    // Runs with the new connection after each successful connect, and with none
    // whenever the connection goes.
    std::function<void(TBsComm *connection)> onConnectionChanged;

private:
    // Opens (creating it) the family key; without it every connect fails.
    void prepare();
    bool connectLogin();
    std::unique_ptr<TBsComm> newConnection(const QString &system, const QString &user,
                                           const QString &password);
    bool exchangeLevels(TBsComm &connection);
    void report(const QString &text);
    void setConnection(std::unique_ptr<TBsComm> connection);

    EventLog &m_events;
    QString m_passwordFile;
    bool m_connectAllowed = false;
    QString m_systemName;
    std::unique_ptr<TBsComm> m_connection;
};
